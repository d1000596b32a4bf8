# The sound-card tests run through alsa-lib's file and null plugins, and a playback device
# that keeps time: the paced test plugin (built here; -DPIC, or alsa-lib's loader rejects
# it; the recorder's tests use it too). Each program reads a configuration of its own (made
# here from tests/data/signalio/audio/, one folder per precision so that the two programs
# can run side by side) that lists only the test devices. The program without devices is
# separate: alsa-lib reads its configuration once per process.
set(paced_plugin_dir ${CMAKE_CURRENT_BINARY_DIR}/alsa_paced)
foreach(p IN LISTS WAVEMIRE_PRECISIONS)
  if(NOT TARGET test_signalio_audio_${p})
    continue()
  endif()
  if(NOT TARGET test_paced_pcm)
    add_library(test_paced_pcm MODULE ${CMAKE_CURRENT_SOURCE_DIR}/signalio/audio/paced/paced_pcm.c)
    set_target_properties(test_paced_pcm PROPERTIES PREFIX "" OUTPUT_NAME libasound_module_pcm_wmpaced
      LIBRARY_OUTPUT_DIRECTORY ${paced_plugin_dir})
    target_compile_definitions(test_paced_pcm PRIVATE PIC)
    target_link_libraries(test_paced_pcm PRIVATE asound)
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/alsa_${p})
  set(CAPTURE_FIXTURE ${dir}/capture.raw)
  set(PLAYBACK_OUT ${dir}/playback.raw)
  set(DEFAULT_OUT ${dir}/default.raw)
  set(PACED_OUT ${dir}/paced.raw)
  set(PACED_PLAY_LIMIT ${dir}/play.limit)
  set(PACED_PLUGIN_PATH ${paced_plugin_dir}/libasound_module_pcm_wmpaced.so)
  configure_file(${PROJECT_SOURCE_DIR}/tests/data/signalio/audio/test_devices.conf.in ${dir}/test_devices.conf @ONLY)
  add_dependencies(test_signalio_audio_${p} test_paced_pcm)
  set_property(TEST test_signalio_audio_${p} APPEND PROPERTY ENVIRONMENT ALSA_CONFIG_PATH=${dir}/test_devices.conf)
  target_compile_definitions(test_signalio_audio_${p} PRIVATE WAVEMIRE_ALSA_DIR="${dir}")
endforeach()

file(GLOB no_device_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/signalio/audio/no_devices/*.cpp)
if(no_device_sources AND TARGET signalio_d)
  wavemire_dual_test(test_signalio_audio_none QT LABEL signalio SOURCES ${no_device_sources} LINK signalio_@)
  foreach(p IN LISTS WAVEMIRE_PRECISIONS)
    set_property(TEST test_signalio_audio_none_${p} APPEND PROPERTY ENVIRONMENT
      ALSA_CONFIG_PATH=${PROJECT_SOURCE_DIR}/tests/data/signalio/audio/no_devices/no_devices.conf)
  endforeach()
endif()

# The system mixer's program: a control device held in memory by a test-only alsa-lib
# plugin (built here; -DPIC, or alsa-lib's loader rejects it), named by a configuration
# that lists it as the only control device.
if(TARGET signalio_d)
  set(mixer_plugin_dir ${CMAKE_CURRENT_BINARY_DIR}/alsa_mixer)
  add_library(test_mixer_ctl MODULE ${CMAKE_CURRENT_SOURCE_DIR}/signalio/audio/mixer/test_mixer_ctl.c)
  set_target_properties(test_mixer_ctl PROPERTIES PREFIX "" OUTPUT_NAME libasound_module_ctl_wmtestmix
    LIBRARY_OUTPUT_DIRECTORY ${mixer_plugin_dir})
  target_compile_definitions(test_mixer_ctl PRIVATE PIC)
  target_link_libraries(test_mixer_ctl PRIVATE asound)
  set(PLUGIN_PATH ${mixer_plugin_dir}/libasound_module_ctl_wmtestmix.so)
  file(GLOB mixer_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/signalio/audio/mixer/*.cpp)
  wavemire_dual_test(test_signalio_mixer QT LABEL signalio
    SOURCES ${mixer_sources} ${CMAKE_CURRENT_SOURCE_DIR}/signalio/audio/main.cpp LINK signalio_@)
  # One configuration per precision: each names a file of its own that lets opens fail.
  foreach(p IN LISTS WAVEMIRE_PRECISIONS)
    if(NOT TARGET test_signalio_mixer_${p})
      continue()
    endif()
    set(MIXER_FAIL_OPENS ${mixer_plugin_dir}/${p}/fail_opens)
    configure_file(${PROJECT_SOURCE_DIR}/tests/data/signalio/audio/mixer/test_mixer.conf.in
      ${mixer_plugin_dir}/${p}/test_mixer.conf @ONLY)
    add_dependencies(test_signalio_mixer_${p} test_mixer_ctl)
    target_compile_definitions(test_signalio_mixer_${p} PRIVATE WAVEMIRE_MIXER_FAIL_OPENS="${MIXER_FAIL_OPENS}")
    set_property(TEST test_signalio_mixer_${p} APPEND PROPERTY ENVIRONMENT
      ALSA_CONFIG_PATH=${mixer_plugin_dir}/${p}/test_mixer.conf)
  endforeach()
endif()

# The mixer's peak meters: the same test device beside the sound server's own plugin, and a
# pulseaudio of the program's own that the tests start (tests/signalio/audio/private_sound_server.h);
# the tone player plays through libpulse's simple API.
if(TARGET signalio_d)
  pkg_check_modules(PULSE_SIMPLE REQUIRED IMPORTED_TARGET libpulse-simple)
  # Its only compile flag, -D_REENTRANT, means nothing to glibc and would make the test
  # programs' shared precompiled header unusable for the programs that link it.
  set_target_properties(PkgConfig::PULSE_SIMPLE PROPERTIES INTERFACE_COMPILE_OPTIONS "")
  configure_file(${PROJECT_SOURCE_DIR}/tests/data/signalio/audio/mixer/peak_mixer.conf.in
    ${mixer_plugin_dir}/peak_mixer.conf @ONLY)
  file(GLOB peak_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/signalio/audio/peak/*.cpp)
  wavemire_dual_test(test_signalio_mixer_peak QT LABEL signalio
    SOURCES ${peak_sources} ${CMAKE_CURRENT_SOURCE_DIR}/signalio/audio/main.cpp LINK signalio_@)
  foreach(p IN LISTS WAVEMIRE_PRECISIONS)
    add_dependencies(test_signalio_mixer_peak_${p} test_mixer_ctl)
    target_link_libraries(test_signalio_mixer_peak_${p} PRIVATE PkgConfig::PULSE_SIMPLE)
    set_property(TEST test_signalio_mixer_peak_${p} APPEND PROPERTY ENVIRONMENT
      ALSA_CONFIG_PATH=${mixer_plugin_dir}/peak_mixer.conf)
  endforeach()
endif()
