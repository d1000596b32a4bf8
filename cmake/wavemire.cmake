# Every library that depends on the sample type is built twice from one source:
# <name>_d with TSample = double, <name>_s with TSample = float.
set(WAVEMIRE_PRECISIONS d s CACHE STRING "Precisions to build: d (double), s (single)")

function(wavemire_precision_definitions target precision)
  if(precision STREQUAL "s")
    target_compile_definitions(${target} PUBLIC WAVEMIRE_SINGLE=1)
  endif()
endfunction()

# Names ending in "_@" stand for the same-precision twin (numeric_@ -> numeric_d / numeric_s);
# a layer that has no sources yet has no library and is passed over.
function(wavemire_link target precision scope)
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "_@$")
      string(REPLACE "_@" "_${precision}" lib "${lib}")
      if(NOT TARGET ${lib})
        continue()
      endif()
    endif()
    target_link_libraries(${target} ${scope} ${lib})
  endforeach()
endfunction()

# wavemire_dual_objects(<name> SOURCES ... [LINK ...]): the object library of one folder,
# per precision; LINK gives the usage requirements of the layers it calls.
# With PCH, the folder's sources reuse the precompiled vector and matrix headers of their
# precision (parsing those headers is most of the cost of a library source).
# With UNITY, the folder's sources compile as unity batches of WAVEMIRE_LIBRARY_UNITY files
# (see wavemire_library_unity below).
function(wavemire_dual_objects name)
  cmake_parse_arguments(ARG "PCH;UNITY" "" "SOURCES;LINK" ${ARGN})
  foreach(p IN LISTS WAVEMIRE_PRECISIONS)
    add_library(${name}_${p} OBJECT ${ARG_SOURCES})
    target_include_directories(${name}_${p} PUBLIC ${PROJECT_SOURCE_DIR})
    wavemire_precision_definitions(${name}_${p} ${p})
    wavemire_link(${name}_${p} ${p} PUBLIC ${ARG_LINK})
    if(ARG_PCH)
      wavemire_library_pch(${p})
      target_precompile_headers(${name}_${p} REUSE_FROM wavemire_library_pch_${p})
    endif()
    if(ARG_UNITY)
      wavemire_library_unity(${name}_${p})
    endif()
  endforeach()
endfunction()

# Library sources of a folder that opts in compile as unity batches: loading the
# precompiled headers costs about as much CPU as compiling a typical source, and a batch
# loads them once for all its files. Sources with compile options of their own (the
# vectorised kernels) stay single. The files of such a folder must compile in one
# translation unit: no two define the same name at file scope (anonymous namespaces and
# statics included), and none leaves a "using namespace" or a macro of its own behind.
# 0 compiles every source alone (quicker after an edit of one file).
set(WAVEMIRE_LIBRARY_UNITY 8 CACHE STRING "Library sources per unity batch in the folders that opt in (0: none)")

function(wavemire_library_unity target)
  if(WAVEMIRE_LIBRARY_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${WAVEMIRE_LIBRARY_UNITY})
  endif()
endfunction()

set(WAVEMIRE_LIBRARY_PCH <algorithm> <vector> <string> <complex> <cmath> <memory>
  "${PROJECT_SOURCE_DIR}/numeric/vector/vec.h" "${PROJECT_SOURCE_DIR}/numeric/matrix/rix.h")

# Makes <target>, an object library of one empty source that holds precompiled headers for
# <precision>, unless it exists already; WAVEMIRE_PCH_NEW tells the caller which.
function(wavemire_pch_holder target precision)
  if(TARGET ${target})
    set(WAVEMIRE_PCH_NEW FALSE PARENT_SCOPE)
    return()
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/${target}.cpp "// precompiled headers\n")
  add_library(${target} OBJECT ${CMAKE_BINARY_DIR}/${target}.cpp)
  wavemire_precision_definitions(${target} ${precision})
  set(WAVEMIRE_PCH_NEW TRUE PARENT_SCOPE)
endfunction()

# The holder of the precompiled library headers of one precision.
function(wavemire_library_pch precision)
  set(target wavemire_library_pch_${precision})
  wavemire_pch_holder(${target} ${precision})
  if(NOT WAVEMIRE_PCH_NEW)
    return()
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC platform PkgConfig::FFTW3 PkgConfig::FFTW3F)
  target_precompile_headers(${target} PRIVATE ${WAVEMIRE_LIBRARY_PCH})
endfunction()

# The Qt headers the widget sources include most: parsing them costs a widget source about
# five seconds of CPU (QWidget and QPainter alone), loading them precompiled a fraction of that.
set(WAVEMIRE_WIDGETS_PCH <QtCore/QObject> <QtCore/QString> <QtCore/QPointer> <QtCore/QTimer>
  <QtGui/QPainter> <QtGui/QAction> <QtGui/QMouseEvent>
  <QtWidgets/QWidget> <QtWidgets/QApplication> <QtWidgets/QBoxLayout> <QtWidgets/QGridLayout>
  <QtWidgets/QFormLayout> <QtWidgets/QLabel> <QtWidgets/QPushButton> <QtWidgets/QCheckBox>
  <QtWidgets/QComboBox> <QtWidgets/QLineEdit> <QtWidgets/QGroupBox> <QtWidgets/QTabWidget>
  <QtWidgets/QSpinBox> <QtWidgets/QToolBar> <QtWidgets/QMenu> <QtWidgets/QDialog>)

# The holder of the precompiled headers of one widget layer and precision: the library
# headers and the Qt ones, compiled with the layer's usage requirements (Qt's definitions
# and position-independent code), which every folder of the layer shares.
function(wavemire_widgets_pch name precision)
  set(target ${name}_widgets_pch_${precision})
  wavemire_pch_holder(${target} ${precision})
  if(NOT WAVEMIRE_PCH_NEW)
    return()
  endif()
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  wavemire_link(${target} ${precision} PUBLIC ${ARGN} Qt6::Widgets)
  target_precompile_headers(${target} PRIVATE ${WAVEMIRE_LIBRARY_PCH} ${WAVEMIRE_WIDGETS_PCH})
endfunction()

# wavemire_dual_library(<name> [SOURCES ...] [OBJECTS ...] [LINK ...]): a static library
# per precision (static, or shared with WAVEMIRE_SHARED_LIBS) from its own sources and the
# object libraries of its folders.
function(wavemire_dual_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;OBJECTS;LINK" ${ARGN})
  foreach(p IN LISTS WAVEMIRE_PRECISIONS)
    set(target ${name}_${p})
    set(objects "")
    foreach(lib IN LISTS ARG_OBJECTS)
      string(REPLACE "_@" "_${p}" lib "${lib}")
      list(APPEND objects $<TARGET_OBJECTS:${lib}>)
    endforeach()
    add_library(${target} ${WAVEMIRE_LIBRARY_TYPE} ${ARG_SOURCES} ${objects})
    set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    wavemire_precision_definitions(${target} ${p})
    wavemire_link(${target} ${p} PUBLIC ${ARG_LINK})
  endforeach()
endfunction()

# Test programs: at WAVEMIRE_TEST_OPTIMIZE without debug information (the sanitizer builds keep their own
# flags), with GoogleTest and the vector and matrix headers precompiled once per
# precision and shared by every test program of that precision.
set(WAVEMIRE_TEST_PCH <gtest/gtest.h> <vector> <string> <complex> <cmath>
  "${PROJECT_SOURCE_DIR}/numeric/vector/vec.h" "${PROJECT_SOURCE_DIR}/numeric/matrix/rix.h")

# Test sources compile as unity batches: a number N batches of N files (8: about 60 % less
# compile time than one file at a time, measured, while a batch stays small enough in memory
# to run eight side by side), "folder" all test files of one program in one batch, 0 one
# file at a time (quicker after an edit of one test file).
# Every test file of one program must therefore compile in one translation unit with
# the others: a test file puts everything after its includes in a namespace named after
# the file, inside an anonymous one (test_foo.cpp: "namespace {\nnamespace test_foo {"
# ... "}  // namespace test_foo\n}  // namespace"), and #undefs its own macros at its end,
# so its helpers, macros and "using namespace" lines stay its own; helpers two files share live in one
# header (tests/support/ or the folder's *_test_support.h), never in two copies.
set(WAVEMIRE_TEST_UNITY 8 CACHE STRING "Test sources per unity batch (folder: all of a program, 0: no unity build)")

function(wavemire_test_unity target)
  if(WAVEMIRE_TEST_UNITY STREQUAL "folder")
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  elseif(WAVEMIRE_TEST_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${WAVEMIRE_TEST_UNITY})
  endif()
endfunction()

# The optimisation of the test programs (the code they test keeps its own). -O0 compiles a
# test batch in about 60 % of the time -O1 takes, and the tests spend most of their time in
# the libraries; -O1 is the project's setting.
set(WAVEMIRE_TEST_OPTIMIZE -O1 CACHE STRING "Optimisation flag of the test programs outside the sanitizer builds")

function(wavemire_test_settings target precision)
  if(NOT WAVEMIRE_SANITIZE AND NOT WAVEMIRE_TSAN)
    target_compile_options(${target} PRIVATE ${WAVEMIRE_TEST_OPTIMIZE} -g0)
  endif()
  wavemire_test_unity(${target})
  target_compile_definitions(${target} PRIVATE WAVEMIRE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE GTest::gtest GTest::gtest_main)
endfunction()

# The holder of the precompiled header of one precision: a tiny library every test
# program of that precision reuses the header from.
function(wavemire_test_pch precision)
  set(target wavemire_test_pch_${precision})
  wavemire_pch_holder(${target} ${precision})
  if(NOT WAVEMIRE_PCH_NEW)
    return()
  endif()
  wavemire_test_settings(${target} ${precision})
  target_link_libraries(${target} PRIVATE numeric_${precision})
  target_precompile_headers(${target} PRIVATE ${WAVEMIRE_TEST_PCH})
endfunction()

function(wavemire_register_test target label precision)
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  if(precision STREQUAL "d")
    set_tests_properties(${target} PROPERTIES LABELS "${label};double")
  elseif(precision STREQUAL "s")
    set_tests_properties(${target} PROPERTIES LABELS "${label};single")
  else()
    set_tests_properties(${target} PROPERTIES LABELS "${label}")
  endif()
endfunction()

# A Qt test program runs on the offscreen platform with a home folder of its own in the
# build tree: its settings (in Qt's test-mode folders under the home) never touch the user's,
# and the programs of both precisions, run side by side, never share a settings file.
function(wavemire_qt_test_environment target)
  set(home ${CMAKE_BINARY_DIR}/test_homes/${target})
  file(MAKE_DIRECTORY ${home})
  set_property(TEST ${target} APPEND PROPERTY ENVIRONMENT QT_QPA_PLATFORM=offscreen HOME=${home})
endfunction()

# The holder of the precompiled header of the Qt test programs that link one set of
# libraries, in one precision: GoogleTest, QtTest and the library headers, and the widget
# headers where the libraries place widgets. Sets WAVEMIRE_QT_TEST_PCH_TARGET in the caller.
function(wavemire_qt_test_pch precision)
  string(REPLACE "_@" "" key "${ARGN}")
  string(MAKE_C_IDENTIFIER "${key}" key)
  set(target wavemire_qt_test_pch_${key}_${precision})
  set(WAVEMIRE_QT_TEST_PCH_TARGET ${target} PARENT_SCOPE)
  wavemire_pch_holder(${target} ${precision})
  if(NOT WAVEMIRE_PCH_NEW)
    return()
  endif()
  set(headers ${WAVEMIRE_TEST_PCH} <QtCore/QObject> <QtCore/QString> <QtTest/QTest>)
  foreach(lib IN LISTS ARGN)
    string(REPLACE "_@" "_${precision}" lib "${lib}")
    if(TARGET ${lib})
      get_target_property(interface ${lib} INTERFACE_LINK_LIBRARIES)
      if("Qt6::Widgets" IN_LIST interface)
        list(APPEND headers ${WAVEMIRE_WIDGETS_PCH})
        break()
      endif()
    endif()
  endforeach()
  wavemire_test_settings(${target} ${precision})
  wavemire_link(${target} ${precision} PRIVATE ${ARGN})
  target_link_libraries(${target} PRIVATE Qt6::Core Qt6::Test)
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# wavemire_dual_test(<name> LABEL <folder> SOURCES ... LINK ... [QT]): one GoogleTest
# program per precision, registered with CTest and labelled by folder and precision.
# QT: the program of a folder that uses Qt: with a precompiled header of its own (Qt's
# usage requirements differ from the shared one, see wavemire_qt_test_pch), with QtTest,
# run headless on the offscreen platform; its sources supply main (the application object
# must exist first).
function(wavemire_dual_test name)
  cmake_parse_arguments(ARG "QT" "LABEL" "SOURCES;LINK" ${ARGN})
  foreach(p IN LISTS WAVEMIRE_PRECISIONS)
    set(target ${name}_${p})
    add_executable(${target} ${ARG_SOURCES})
    wavemire_precision_definitions(${target} ${p})
    wavemire_test_settings(${target} ${p})
    wavemire_link(${target} ${p} PRIVATE ${ARG_LINK})
    if(ARG_QT)
      target_link_libraries(${target} PRIVATE Qt6::Core Qt6::Test)
      wavemire_qt_test_pch(${p} ${ARG_LINK})
      target_precompile_headers(${target} REUSE_FROM ${WAVEMIRE_QT_TEST_PCH_TARGET})
    else()
      wavemire_test_pch(${p})
      target_precompile_headers(${target} REUSE_FROM wavemire_test_pch_${p})
      wavemire_test_unity(${target})
    endif()
    wavemire_register_test(${target} ${ARG_LABEL} ${p})
    if(ARG_QT)
      wavemire_qt_test_environment(${target})
    endif()
  endforeach()
endfunction()

# wavemire_layer(<name> LINK ... [QT_CORE folder...] [WIDGETS] [OWN folder...]): the library
# of one layer folder (dsp, expression, ...). Every folder under it that holds sources (its
# detail/ included) becomes an object library <name>_<folder>_d / _s, and all of them one
# archive <name>_d / _s that links LINK. A new topic folder needs no CMake of its own.
# Every folder compiles as unity batches (WAVEMIRE_LIBRARY_UNITY): a source that defines a
# file-scope name another source of its folder defines too is marked SKIP_UNITY_BUILD_INCLUSION
# in the layer's CMakeLists.txt, or the two share one definition.
# QT_CORE folders use QtCore behind Qt-free headers: they link it privately and skip the
# shared precompiled headers (Qt's usage requirements differ from them). WIDGETS: the layer
# places windows and paints (visual/): every folder links Qt Widgets publicly and uses the
# layer's own precompiled headers (wavemire_widgets_pch). OWN folders have a CMakeLists.txt of their own and stay out
# of the archive.
function(wavemire_layer name)
  cmake_parse_arguments(ARG "WIDGETS" "" "LINK;QT_CORE;OWN" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(folders "")
  foreach(src IN LISTS sources)
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${src})
    get_filename_component(dir ${rel} DIRECTORY)
    string(REGEX REPLACE "(^|/)detail$" "" dir "${dir}")
    string(REGEX REPLACE "/.*" "" top "${dir}")
    if(NOT top IN_LIST ARG_OWN)
      list(APPEND folders "${dir}")
    endif()
  endforeach()
  if(NOT folders)
    return()
  endif()
  list(REMOVE_DUPLICATES folders)
  set(objects "")
  set(uses_qt OFF)
  foreach(folder IN LISTS folders)
    if(folder STREQUAL "")
      file(GLOB own CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/detail/*.cpp)
      set(target ${name}_main)
    else()
      file(GLOB own CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/detail/*.cpp)
      string(REPLACE "/" "_" target ${name}_${folder})
    endif()
    if(ARG_WIDGETS)
      wavemire_dual_objects(${target} UNITY SOURCES ${own} LINK ${ARG_LINK} Qt6::Widgets)
      foreach(p IN LISTS WAVEMIRE_PRECISIONS)
        wavemire_widgets_pch(${name} ${p} ${ARG_LINK})
        target_precompile_headers(${target}_${p} REUSE_FROM ${name}_widgets_pch_${p})
      endforeach()
    elseif(folder IN_LIST ARG_QT_CORE)
      wavemire_dual_objects(${target} UNITY SOURCES ${own} LINK ${ARG_LINK})
      foreach(p IN LISTS WAVEMIRE_PRECISIONS)
        target_link_libraries(${target}_${p} PRIVATE Qt6::Core)
      endforeach()
      set(uses_qt ON)
    else()
      wavemire_dual_objects(${target} PCH UNITY SOURCES ${own} LINK ${ARG_LINK})
    endif()
    list(APPEND objects ${target}_@)
  endforeach()
  if(ARG_WIDGETS)
    wavemire_dual_library(${name} OBJECTS ${objects} LINK ${ARG_LINK} Qt6::Widgets)
  else()
    wavemire_dual_library(${name} OBJECTS ${objects} LINK ${ARG_LINK})
  endif()
  foreach(p IN LISTS WAVEMIRE_PRECISIONS)
    if(uses_qt)
      target_link_libraries(${name}_${p} PRIVATE Qt6::Core)
    endif()
  endforeach()
  # The note for the tests of which folders use Qt.
  if(ARG_WIDGETS)
    set(widget_folders ${folders})
    list(TRANSFORM widget_folders PREPEND ${name}/)
    set_property(GLOBAL APPEND PROPERTY WAVEMIRE_WIDGET_FOLDERS ${widget_folders})
  endif()
  list(TRANSFORM ARG_QT_CORE PREPEND ${name}/)
  set_property(GLOBAL APPEND PROPERTY WAVEMIRE_QT_CORE_FOLDERS ${ARG_QT_CORE})
endfunction()

