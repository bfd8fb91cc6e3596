# Helpers shared by the folders' CMakeLists.

# Adds a source folder and its mirror under tests/ when it has tests.
function(qg_add_module dir)
    add_subdirectory(${dir})
    if(EXISTS ${CMAKE_SOURCE_DIR}/tests/${dir}/CMakeLists.txt)
        add_subdirectory(tests/${dir})
    endif()
endfunction()

# qg_add_test(NAME name SOURCES ... LIBS ...): one GoogleTest program, its
# cases registered with CTest one by one. Widget tests run offscreen; the
# program's demo tables are those of the build (a first start copies them).
function(qg_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${T_NAME} PRIVATE QG_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
    target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    # The environment is set by env(1) in front of each run: test discovery
    # of CMake 3.25 splits a list of variables given as ENVIRONMENT into
    # separate properties, so all but the first were lost.
    set_property(TARGET ${T_NAME} PROPERTY CROSSCOMPILING_EMULATOR env
        QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 QUERYGEN_DEMO_DIR=${QG_DATA_DIR}/demo)
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
