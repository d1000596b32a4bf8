# The analyser program's core (double precision only).
include(${CMAKE_CURRENT_LIST_DIR}/brevant/brevant_tests.cmake)

# The recorder's stream components run over the paced test device: a test-only alsa-lib
# PCM plugin (built here; -DPIC, or alsa-lib's loader rejects it) that moves frames at the
# nominal rate. Each program reads a configuration of its own (one folder per precision, so
# that both programs can run side by side) naming the plugin, the fixture it captures and
# the file it plays into.
set(have_apps OFF)
foreach(p IN LISTS WAVEMIRE_PRECISIONS)
  if(TARGET apps_${p})
    set(have_apps ON)
  endif()
endforeach()
if(NOT have_apps)
  return()
endif()
# (Built with the sound-card tests, when those are; here otherwise.)
set(paced_plugin_dir ${CMAKE_CURRENT_BINARY_DIR}/alsa_paced)
if(NOT TARGET test_paced_pcm)
  add_library(test_paced_pcm MODULE ${CMAKE_CURRENT_SOURCE_DIR}/signalio/audio/paced/paced_pcm.c)
  set_target_properties(test_paced_pcm PROPERTIES PREFIX "" OUTPUT_NAME libasound_module_pcm_wmpaced
    LIBRARY_OUTPUT_DIRECTORY ${paced_plugin_dir})
  target_compile_definitions(test_paced_pcm PRIVATE PIC)
  target_link_libraries(test_paced_pcm PRIVATE asound)
endif()

if(NOT TARGET PkgConfig::PULSE_SIMPLE)
  pkg_check_modules(PULSE_SIMPLE REQUIRED IMPORTED_TARGET libpulse-simple)
  # Its only compile flag, -D_REENTRANT, means nothing to glibc and would make the test
  # programs' shared precompiled header unusable for the programs that link it.
  set_target_properties(PkgConfig::PULSE_SIMPLE PROPERTIES INTERFACE_COMPILE_OPTIONS "")
endif()
# The paced device's volume: the mixer tests' control device held in memory, built here
# when the mixer tests are not.
set(mixer_plugin_dir ${CMAKE_CURRENT_BINARY_DIR}/alsa_mixer)
if(NOT TARGET test_mixer_ctl)
  add_library(test_mixer_ctl MODULE ${CMAKE_CURRENT_SOURCE_DIR}/signalio/audio/mixer/test_mixer_ctl.c)
  set_target_properties(test_mixer_ctl PROPERTIES PREFIX "" OUTPUT_NAME libasound_module_ctl_wmtestmix
    LIBRARY_OUTPUT_DIRECTORY ${mixer_plugin_dir})
  target_compile_definitions(test_mixer_ctl PRIVATE PIC)
  target_link_libraries(test_mixer_ctl PRIVATE asound)
endif()
set(MIXER_PLUGIN_PATH ${mixer_plugin_dir}/libasound_module_ctl_wmtestmix.so)

file(GLOB tallowin_audio_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/apps/tallowin/audio/*.cpp)
wavemire_dual_test(test_apps_tallowin_audio QT LABEL apps SOURCES ${tallowin_audio_sources} LINK apps_@)
# alsa-lib's JACK device (the plug-in from alsa-plugins), for the programs that have a JACK
# server: it reaches the server JACK_DEFAULT_SERVER names.
set(jack_pcm "pcm.jack { type jack; playback_ports { 0 system:playback_1 1 system:playback_2 } capture_ports { 0 system:capture_1 1 system:capture_2 } hint { show on; description \"JACK Audio Connection Kit\" } }")
foreach(p IN LISTS WAVEMIRE_PRECISIONS)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/alsa_tallowin_${p})
  set(PLUGIN_PATH ${paced_plugin_dir}/libasound_module_pcm_wmpaced.so)
  set(JACK_PCM "${jack_pcm}")
  set(CAPTURE_FIXTURE ${dir}/capture.raw)
  set(CAPTURE_LIMIT ${dir}/capture.limit)
  set(PLAYBACK_OUT ${dir}/playback.raw)
  configure_file(${PROJECT_SOURCE_DIR}/tests/data/apps/tallowin/audio/paced_devices.conf.in ${dir}/paced_devices.conf @ONLY)
  add_dependencies(test_apps_tallowin_audio_${p} test_paced_pcm test_mixer_ctl)
  # The volume tests unplug the control device through the plugin itself.
  target_compile_definitions(test_apps_tallowin_audio_${p} PRIVATE WAVEMIRE_ALSA_DIR="${dir}"
    WAVEMIRE_MIXER_PLUGIN="${MIXER_PLUGIN_PATH}")
  set_property(TEST test_apps_tallowin_audio_${p} APPEND PROPERTY ENVIRONMENT ALSA_CONFIG_PATH=${dir}/paced_devices.conf)
  # The sound server's tests start one of their own and play into it through libpulse.
  target_link_libraries(test_apps_tallowin_audio_${p} PRIVATE PkgConfig::PULSE_SIMPLE)
endforeach()

# The recorder's state, statistics, overview and clipping stages with the overview chart,
# its time sections with their files and window, and the bicoherence display.
foreach(folder IN ITEMS recorder sections recording displays shell)
  file(GLOB tallowin_${folder}_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/apps/tallowin/${folder}/*.cpp)
  if(tallowin_${folder}_tests)
    # One main for both programs (the application object first).
    wavemire_dual_test(test_apps_tallowin_${folder} QT LABEL apps
      SOURCES ${tallowin_${folder}_tests} ${CMAKE_CURRENT_SOURCE_DIR}/apps/tallowin/widgets_main.cpp LINK apps_@)
  endif()
endforeach()
# The ASIO-style host's tests run over a JACK server of each program's own (a CTest
# fixture: started before the program, stopped by its process id after it) and feed and
# record it with clients of their own.
if(NOT TARGET PkgConfig::JACK)
  pkg_check_modules(JACK REQUIRED IMPORTED_TARGET jack)
endif()
# JACK servers are known by name machine-wide: the name tells the build folder too, so that
# builds beside each other do not meet.
string(MD5 build_id "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${build_id}" 0 8 build_id)
foreach(p IN LISTS WAVEMIRE_PRECISIONS)
  set(server wavemire_apps_${p}_${build_id})
  set(pidfile ${CMAKE_CURRENT_BINARY_DIR}/alsa_tallowin_${p}/jackd.pid)
  add_test(NAME jack_start_apps_${p} COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/apps/jack_server.sh start ${server} ${pidfile})
  add_test(NAME jack_stop_apps_${p} COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/apps/jack_server.sh stop ${server} ${pidfile})
  set_tests_properties(jack_start_apps_${p} PROPERTIES FIXTURES_SETUP jack_apps_${p} LABELS apps)
  set_tests_properties(jack_stop_apps_${p} PROPERTIES FIXTURES_CLEANUP jack_apps_${p} LABELS apps)
  set_tests_properties(test_apps_tallowin_audio_${p} PROPERTIES FIXTURES_REQUIRED jack_apps_${p})
  set_property(TEST test_apps_tallowin_audio_${p} APPEND PROPERTY ENVIRONMENT WAVEMIRE_JACK_SERVER=${server})
  target_link_libraries(test_apps_tallowin_audio_${p} PRIVATE PkgConfig::JACK)
  # The recording settings dialog lists the JACK device of that server too.
  foreach(target IN ITEMS test_apps_tallowin_audio_${p} test_apps_tallowin_recording_${p})
    if(TARGET ${target})
      set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED jack_apps_${p})
      set_property(TEST ${target} APPEND PROPERTY ENVIRONMENT JACK_DEFAULT_SERVER=${server} JACK_NO_START_SERVER=1)
    endif()
  endforeach()
endforeach()

# The recording run and the program's shell capture from the paced test device, each in a
# folder of its own.
foreach(p IN LISTS WAVEMIRE_PRECISIONS)
  foreach(folder IN ITEMS recording shell)
    set(target test_apps_tallowin_${folder}_${p})
    if(NOT TARGET ${target})
      continue()
    endif()
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/alsa_${folder}_${p})
    set(PLUGIN_PATH ${paced_plugin_dir}/libasound_module_pcm_wmpaced.so)
    set(CAPTURE_FIXTURE ${dir}/capture.raw)
    set(CAPTURE_LIMIT ${dir}/capture.limit)
    set(PLAYBACK_OUT ${dir}/playback.raw)
    if(folder STREQUAL "recording")
      set(JACK_PCM "${jack_pcm}")
    else()
      set(JACK_PCM "")
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/tests/data/apps/tallowin/audio/paced_devices.conf.in ${dir}/paced_devices.conf @ONLY)
    add_dependencies(${target} test_paced_pcm)
    target_compile_definitions(${target} PRIVATE WAVEMIRE_ALSA_DIR="${dir}")
    set_property(TEST ${target} APPEND PROPERTY ENVIRONMENT ALSA_CONFIG_PATH=${dir}/paced_devices.conf)
  endforeach()
endforeach()
# The shell's tests read the recording back through libsndfile itself.
foreach(p IN LISTS WAVEMIRE_PRECISIONS)
  if(TARGET test_apps_tallowin_shell_${p})
    target_link_libraries(test_apps_tallowin_shell_${p} PRIVATE PkgConfig::SNDFILE)
  endif()
endforeach()
