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
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${VL_TEST_TIMEOUT})
endfunction()

# vl_forbid_widgets(<library>)
#
# <library> stays free of widgets and printing: a header of QtWidgets or QtPrintSupport, which
# Qt's root include folder would otherwise let any Qt target reach as <QtWidgets/...>, stops its
# build (cmake/no-widgets comes first on its include path). With the tests, one source of each
# kind is built against it by the check that vl_add_widget_checks registers.
function(vl_forbid_widgets library)
  target_include_directories(${library} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/no-widgets)
  if(NOT VL_BUILD_TESTS)
    return()
  endif()
  foreach(kind widget printing)
    add_library(${library}_${kind}_check OBJECT EXCLUDE_FROM_ALL
                ${PROJECT_SOURCE_DIR}/tests/checks/logic_includes_${kind}.cpp)
    target_link_libraries(${library}_${kind}_check PRIVATE ${library})
    target_include_directories(${library}_${kind}_check BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/no-widgets)
    set_property(GLOBAL APPEND PROPERTY VL_WIDGET_CHECKS ${library}_${kind}_check)
  endforeach()
endfunction()

# vl_add_widget_checks()
#
# One test that builds every check target of vl_forbid_widgets at once and passes only when each
# of them stopped at the widget or printing include.
function(vl_add_widget_checks)
  get_property(checks GLOBAL PROPERTY VL_WIDGET_CHECKS)
  if(NOT VL_BUILD_TESTS OR NOT checks)
    return()
  endif()
  list(JOIN checks "," joined)
  add_test(NAME checks.NoLogicLibraryReachesAWidgetOrPrintingHeader
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DCHECKS=${joined}
                   -P ${PROJECT_SOURCE_DIR}/cmake/run_widget_checks.cmake)
  # The builds take turns in the one build tree.
  set_tests_properties(checks.NoLogicLibraryReachesAWidgetOrPrintingHeader PROPERTIES
                       RESOURCE_LOCK build_tree TIMEOUT 300)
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
