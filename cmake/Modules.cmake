# Helpers shared by the folders' CMakeLists.

# Adds a source folder and its mirror under tests/, each when present.
function(qg_add_module dir)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
        add_subdirectory(${dir})
    endif()
    if(EXISTS ${CMAKE_SOURCE_DIR}/tests/${dir}/CMakeLists.txt)
        add_subdirectory(tests/${dir})
    endif()
endfunction()

# qg_add_test(NAME name SOURCES ... LIBS ...): one GoogleTest program, its
# cases registered with CTest one by one. Widget tests run offscreen.
function(qg_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${T_NAME} PRIVATE QG_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
    target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    gtest_discover_tests(${T_NAME}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
        TIMEOUT 300)
endfunction()
