# The sound-card tests run through alsa-lib's file and null plugins. Each program reads a
# configuration of its own (made here from tests/data/alsa/, one folder per precision so
# that the two programs can run side by side) that lists only the test devices. The
# program without devices is separate: alsa-lib reads its configuration once per process.
foreach(p IN LISTS WAVEMIRE_PRECISIONS)
  if(NOT TARGET test_signalio_audio_${p})
    continue()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/alsa_${p})
  set(CAPTURE_FIXTURE ${dir}/capture.raw)
  set(PLAYBACK_OUT ${dir}/playback.raw)
  set(DEFAULT_OUT ${dir}/default.raw)
  configure_file(${PROJECT_SOURCE_DIR}/tests/data/alsa/test_devices.conf.in ${dir}/test_devices.conf @ONLY)
  set_property(TEST test_signalio_audio_${p} APPEND PROPERTY ENVIRONMENT ALSA_CONFIG_PATH=${dir}/test_devices.conf)
  target_compile_definitions(test_signalio_audio_${p} PRIVATE WAVEMIRE_ALSA_DIR="${dir}")
endforeach()

file(GLOB no_device_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/signalio/audio/no_devices/*.cpp)
if(no_device_sources AND TARGET signalio_d)
  wavemire_dual_test(test_signalio_audio_none QT LABEL signalio SOURCES ${no_device_sources} LINK signalio_@)
  foreach(p IN LISTS WAVEMIRE_PRECISIONS)
    set_property(TEST test_signalio_audio_none_${p} APPEND PROPERTY ENVIRONMENT
      ALSA_CONFIG_PATH=${PROJECT_SOURCE_DIR}/tests/data/alsa/no_devices.conf)
  endforeach()
endif()
