# The exported CMake package KovaGlove (find_package(KovaGlove CONFIG)) and the pkg-config
# file kova_glove.pc, both relocatable: they find the install prefix from their own place.
include(CMakePackageConfigHelpers)

install(EXPORT KovaGloveTargets NAMESPACE Kova:: FILE KovaGloveTargets.cmake
        DESTINATION ${KOVA_INSTALL_CMAKEDIR})
if(TARGET KovaGlove)
  install(EXPORT KovaGloveSimulatorTargets NAMESPACE Kova:: FILE KovaGloveSimulatorTargets.cmake
          DESTINATION ${KOVA_INSTALL_CMAKEDIR})
endif()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KovaGloveConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/package/KovaGloveConfig.cmake
                              INSTALL_DESTINATION ${KOVA_INSTALL_CMAKEDIR}
                              PATH_VARS KOVA_INSTALL_SIMULATORDIR KOVA_INSTALL_INCLUDEDIR)
# 0.x: a new minor version may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/KovaGloveConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/KovaGloveConfig.cmake
              ${PROJECT_BINARY_DIR}/package/KovaGloveConfigVersion.cmake
        DESTINATION ${KOVA_INSTALL_CMAKEDIR})

# pkg-config: one module for the whole layer. The archives are static, so their own
# dependencies are public requirements.
get_property(_archives GLOBAL PROPERTY KOVA_PACKAGE_ARCHIVES)
set(KOVA_PC_LIBS "")
foreach(_a ${_archives})
  get_target_property(_name ${_a} OUTPUT_NAME)
  string(APPEND KOVA_PC_LIBS " -l${_name}")
endforeach()
if(CMAKE_DL_LIBS)
  string(APPEND KOVA_PC_LIBS " -l${CMAKE_DL_LIBS}")
endif()
file(RELATIVE_PATH KOVA_PC_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" KOVA_PC_PREFIX "${KOVA_PC_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/kova_glove.pc.in
               ${PROJECT_BINARY_DIR}/package/kova_glove.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/kova_glove.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
