# `cpack -G DEB` in the build folder: one Debian package of the install (libraries, headers,
# CMake and pkg-config files, the simulated glove library and kova_app).
set(CPACK_PACKAGE_NAME kova-glove)
set(CPACK_PACKAGE_VENDOR "Kova glove developers")
set(CPACK_PACKAGE_CONTACT "Kova glove developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Application layer for the Kova data gloves in VR, with a simulated glove library")
set(CPACK_PACKAGE_DESCRIPTION
    "The glove session, hand skeleton driving, calibration and tracker binding, the VR menu and\n"
    "the engine layer they run on, as static C++20 libraries with their headers and an exported\n"
    "CMake package (find_package(KovaGlove)); the simulated glove library libKovaGlove.so and\n"
    "the program kova_app.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The shared libraries the program and the simulator use, found by dpkg-shlibdeps, and the
# development packages an application needs to build against the static libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libbullet-dev, libglm-dev, libpugixml-dev, pkg-config")
include(CPack)
