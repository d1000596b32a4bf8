# The analyser program's core: one QtTest program of the double-precision build, run
# headless with a scratch home. The hub's worker tests start threads: the thread checker's
# pass runs the program (label "threads") with those cases only. (The batch pool's running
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
target_link_libraries(test_apps_brevant_d PRIVATE brevant Qt6::Test)
wavemire_register_test(test_apps_brevant_d apps d)
wavemire_qt_test_environment(test_apps_brevant_d)
if(WAVEMIRE_TSAN)
  add_test(NAME test_apps_brevant_threads COMMAND test_apps_brevant_d --gtest_brief=1 --gtest_filter=HubWorker.*)
  set_tests_properties(test_apps_brevant_threads PROPERTIES LABELS threads ENVIRONMENT
                       "QT_QPA_PLATFORM=offscreen;HOME=${CMAKE_BINARY_DIR}/test_homes/test_apps_brevant_d")
  # The thread checker's target is made after this file is read.
  cmake_language(DEFER CALL add_dependencies threads_tests test_apps_brevant_d)
endif()
