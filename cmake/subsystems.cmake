# vl_add_test(<name> SOURCES <files>... LIBS <libs>... [FOLDER <dir>])
#
# One test program, its cases registered one by one so that ctest -j runs them in parallel.
# The program lives and runs in FOLDER (default: the current binary folder).
function(vl_add_test name)
  cmake_parse_arguments(T "" "FOLDER" "SOURCES;LIBS" ${ARGN})
  if(NOT T_FOLDER)
    set(T_FOLDER ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE VL_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures"
                                             VL_ARTIFACTS="${CMAKE_BINARY_DIR}/artifacts")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${T_FOLDER})
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${T_FOLDER}
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()

# vl_forbid_widgets(<library>)
#
# A test that a source including a widget header does not build against <library>: the build
# of one such source must stop at that include.
function(vl_forbid_widgets library)
  if(NOT VL_BUILD_TESTS)
    return()
  endif()
  add_library(${library}_widget_check OBJECT EXCLUDE_FROM_ALL
              ${PROJECT_SOURCE_DIR}/tests/checks/logic_includes_widget.cpp)
  target_link_libraries(${library}_widget_check PRIVATE ${library})
  add_test(NAME ${library}.AWidgetHeaderDoesNotBuild
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${library}_widget_check)
  # Passes only on that error; a build that succeeds, or fails for another reason, fails. The
  # builds take turns in the one build tree.
  set_tests_properties(${library}.AWidgetHeaderDoesNotBuild PROPERTIES
                       PASS_REGULAR_EXPRESSION "QWidget: No such file or directory"
                       RESOURCE_LOCK build_tree TIMEOUT 120)
endfunction()

# vl_subsystem(<name> DEPENDS <libs>... [FORMS_DEPENDS <libs>...] [TEST_DEPENDS <libs>...])
#
# A subsystem of src/<name>: its logic library <name>_logic from src/<name>/*.cpp on DEPENDS (Qt
# Core and the layers below: no widget include path), its forms library <name>_forms from
# src/<name>/forms/*.cpp on the logic, Qt Widgets and FORMS_DEPENDS, and its test program
# <name>_tests from tests/<name>/*_test.cpp on the forms and TEST_DEPENDS. A folder it names that
# is missing stops the configuration.
function(vl_subsystem name)
  cmake_parse_arguments(S "" "" "DEPENDS;FORMS_DEPENDS;TEST_DEPENDS" ${ARGN})
  set(src ${PROJECT_SOURCE_DIR}/src/${name})
  set(folders ${src} ${src}/forms)
  if(VL_BUILD_TESTS)
    list(APPEND folders ${PROJECT_SOURCE_DIR}/tests/${name})
  endif()
  foreach(folder IN LISTS folders)
    if(NOT IS_DIRECTORY ${folder})
      message(FATAL_ERROR "Subsystem ${name}: the folder ${folder} is missing")
    endif()
  endforeach()

  file(GLOB logic_sources CONFIGURE_DEPENDS ${src}/*.cpp)
  add_library(${name}_logic STATIC ${logic_sources})
  target_include_directories(${name}_logic PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name}_logic PUBLIC ${S_DEPENDS} Qt6::Core)
  vl_forbid_widgets(${name}_logic)

  file(GLOB forms_sources CONFIGURE_DEPENDS ${src}/forms/*.cpp)
  add_library(${name}_forms STATIC ${forms_sources})
  target_link_libraries(${name}_forms PUBLIC ${name}_logic ${S_FORMS_DEPENDS} platform_ui_widgets Qt6::Widgets)

  if(VL_BUILD_TESTS)
    file(GLOB test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${name}/*_test.cpp)
    vl_add_test(${name}_tests
      SOURCES ${test_sources} $<TARGET_OBJECTS:widget_test_main>
      LIBS ${name}_forms test_support ${S_TEST_DEPENDS}
      FOLDER ${CMAKE_BINARY_DIR}/tests/${name}
    )
  endif()
endfunction()
