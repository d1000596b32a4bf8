# The analyser program's core: one QtTest program of the double-precision build, run
# headless with a scratch home. The hub's worker tests and the main window's closing tests
# (averaging, a batch job, playback and an overview build under way) start threads: the
# thread checker's pass runs the program (label "threads") with those cases only. (The batch
# pool's own running
# cases are not among them: the signal timer's thread and the processors' workers both post
# into Qt's event queue, whose lock the checker cannot see in the uninstrumented Qt
# library, so it reports the queue's own growth as a race. The pool itself runs on the GUI
# thread only.)
if(NOT TARGET brevant)
  return()
endif()
file(GLOB brevant_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(test_apps_brevant_d ${brevant_test_sources})
wavemire_test_settings(test_apps_brevant_d d)
target_link_libraries(test_apps_brevant_d PRIVATE brevant brevant_journey Qt6::Test)
wavemire_register_test(test_apps_brevant_d apps d)
wavemire_qt_test_environment(test_apps_brevant_d)
# The signal generator display plays to the "default" device: here the recorder tests' paced
# test device (frames move at the nominal rate, as on a sound card, and land in default.raw),
# in a folder of this program's own. The plugin is built with the recorder's tests.
set(dir ${CMAKE_CURRENT_BINARY_DIR}/alsa_brevant)
set(PLUGIN_PATH ${CMAKE_CURRENT_BINARY_DIR}/alsa_paced/libasound_module_pcm_wmpaced.so)
set(MIXER_PLUGIN_PATH ${CMAKE_CURRENT_BINARY_DIR}/alsa_mixer/libasound_module_ctl_wmtestmix.so)
set(CAPTURE_FIXTURE ${dir}/capture.raw)
set(CAPTURE_LIMIT ${dir}/capture.limit)
set(PLAYBACK_OUT ${dir}/default.raw)
configure_file(${PROJECT_SOURCE_DIR}/tests/data/apps/tallowin/audio/paced_devices.conf.in ${dir}/paced_devices.conf @ONLY)
set_property(TEST test_apps_brevant_d APPEND PROPERTY ENVIRONMENT ALSA_CONFIG_PATH=${dir}/paced_devices.conf)
function(brevant_tests_need_paced_device)
  if(TARGET test_paced_pcm)
    add_dependencies(test_apps_brevant_d test_paced_pcm)
  endif()
endfunction()
cmake_language(DEFER CALL brevant_tests_need_paced_device)
target_compile_definitions(test_apps_brevant_d PRIVATE WAVEMIRE_ALSA_DIR="${dir}")
# The defaults file the program's build writes (a first start's test loads it).
add_dependencies(test_apps_brevant_d Brevant)
target_compile_definitions(test_apps_brevant_d PRIVATE
                           WAVEMIRE_BREVANT_DEFAULTS="$<TARGET_FILE_DIR:Brevant>/BrevantDefaults.sav")
if(WAVEMIRE_TSAN)
  # The close inside the media extraction runs a child program, which the thread checker
  # cannot follow from a threaded process; it has no worker of its own to check.
  add_test(NAME test_apps_brevant_threads COMMAND test_apps_brevant_d --gtest_brief=1
           --gtest_filter=HubWorker.*:BrevantClose.*-BrevantClose.InsideTheMediaExtraction*)
  set_tests_properties(test_apps_brevant_threads PROPERTIES LABELS threads ENVIRONMENT
                       "QT_QPA_PLATFORM=offscreen;HOME=${CMAKE_BINARY_DIR}/test_homes/test_apps_brevant_d;ALSA_CONFIG_PATH=${dir}/paced_devices.conf")
  # The thread checker's target is made after this file is read.
  cmake_language(DEFER CALL add_dependencies threads_tests test_apps_brevant_d)
endif()
