include_guard(GLOBAL)
include(GNUInstallDirs)

# Installed headers share one folder, with each module's include tree beneath it as in the
# source ("glove_sdk/session/kova_manager_thread.h"), so an application includes the same
# paths as our own code and the generic folder names stay out of the system include folder.
set(KOVA_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/kova_glove)
set(KOVA_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/KovaGlove)
# The simulated glove library has a private folder of its own: a real glove library installs
# libKovaGlove.so in the public library folder, and the two must not claim the same file.
# kova_app's run path and KovaGlove_LIBRARY_DIR name this folder.
set(KOVA_INSTALL_SIMULATORDIR ${CMAKE_INSTALL_LIBDIR}/kova-glove-simulator)

# kova_install_target(<target> [HEADERS <folder>] [EXPORT_NAME <name>] [EXPORT_SET <set>]
#                     [LIBRARY_DESTINATION <folder>])
#
# Installs a library of the package into the exported set KovaGloveTargets, or <set> when given
# (as Kova::<name>, <name> being the target's name unless given, with the installed include
# folder as its include directory), a shared library into the library folder unless another
# folder is given, and, when given and present, the headers under <folder>. Also gives the
# target its Kova:: alias, so a project that adds this one with add_subdirectory links the same
# names as one that uses find_package.
function(kova_install_target target)
  cmake_parse_arguments(I "" "HEADERS;EXPORT_NAME;EXPORT_SET;LIBRARY_DESTINATION" "" ${ARGN})
  if(NOT I_EXPORT_SET)
    set(I_EXPORT_SET KovaGloveTargets)
  endif()
  if(NOT I_LIBRARY_DESTINATION)
    set(I_LIBRARY_DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
  if(I_EXPORT_NAME)
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${I_EXPORT_NAME})
  else()
    set(I_EXPORT_NAME ${target})
  endif()
  add_library(Kova::${I_EXPORT_NAME} ALIAS ${target})
  install(TARGETS ${target} EXPORT ${I_EXPORT_SET}
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          LIBRARY DESTINATION ${I_LIBRARY_DESTINATION}
          INCLUDES DESTINATION ${KOVA_INSTALL_INCLUDEDIR})
  if(I_HEADERS AND IS_DIRECTORY ${I_HEADERS})
    install(DIRECTORY ${I_HEADERS}/ DESTINATION ${KOVA_INSTALL_INCLUDEDIR}
            FILES_MATCHING PATTERN "*.h")
  endif()
  # The static libraries for the pkg-config file. Modules are added below the ones they use,
  # so putting each new one first gives the link order.
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "STATIC_LIBRARY")
    get_property(_archives GLOBAL PROPERTY KOVA_PACKAGE_ARCHIVES)
    set_property(GLOBAL PROPERTY KOVA_PACKAGE_ARCHIVES ${target} ${_archives})
  endif()
endfunction()

# kova_module(<name> [DEPS <targets>...] [PRIVATE_DEPS <targets>...] [TEST_DEPS <targets>...]
#             [NO_INSTALL] [TEST_ENVIRONMENT <VAR=value>])
#
# One static library per module from <module>/src/*.cpp with <module>/include as its public
# include folder (an interface library while the module has no sources), and, with
# KOVA_BUILD_TESTS, one GoogleTest executable <name>_tests from <module>/tests/*.cpp, linked with
# the shared test helpers (test_support) and finding its data files in <module>/tests/data.
# Sources are globbed so that new files need no edit here. The library and its headers are
# installed and exported as Kova::<name> unless NO_INSTALL is given (tests-only helpers). The
# archive is named libkova_<name>.a, since names such as libengine.a would clash in a system
# folder.
function(kova_module name)
  cmake_parse_arguments(M "NO_INSTALL" "TEST_ENVIRONMENT" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  file(GLOB_RECURSE _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  set(_include $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>)
  if(_src)
    add_library(${name} STATIC ${_src})
    set_target_properties(${name} PROPERTIES OUTPUT_NAME kova_${name})
    target_include_directories(${name} PUBLIC ${_include}
                                       PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    target_compile_features(${name} PUBLIC cxx_std_20)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${_include})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
    target_compile_features(${name} INTERFACE cxx_std_20)
  endif()
  if(NOT M_NO_INSTALL)
    kova_install_target(${name} HEADERS ${CMAKE_CURRENT_SOURCE_DIR}/include)
  endif()
  if(_tests AND KOVA_BUILD_TESTS)
    add_executable(${name}_tests ${_tests})
    target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    target_link_libraries(${name}_tests PRIVATE ${name} ${M_TEST_DEPS} test_support GTest::gmock
                                                GTest::gtest_main)
    target_compile_definitions(${name}_tests
                               PRIVATE KOVA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    set(_properties LABELS ${name})
    if(M_TEST_ENVIRONMENT)
      list(APPEND _properties ENVIRONMENT "${M_TEST_ENVIRONMENT}")
    endif()
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
                         WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/bin
                         PROPERTIES ${_properties})
  endif()
endfunction()
