# The suite as a Debian package (scripts/package.sh: "cpack -G DEB"), made from the install rules
# of SklInstall.cmake, so the package holds what "cmake --install" lays out; its version is the
# project's, as every bundle's. The maintainer scripts reload udev and systemd where they run.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skerrylink)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Veltrane")
set(CPACK_PACKAGE_CONTACT "Skerrylink developers <skerrylink@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Mobile-broadband connection manager")
set(CPACK_PACKAGE_DESCRIPTION
    "Sets up a mobile-broadband card or phone and connects through it with pppd, with limits,\n per-user statistics, a tray item and a support report.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, found by dpkg-shlibdeps; the suite's own are in the package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/lib ${SKL_BUNDLE_DIR})
# The programs the suite runs: pppd and chat, the polkit daemon and pkexec, the buses; udev, which
# links the cards' ports by the suite's rule, is on every desktop but not in every container.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ppp, polkitd, pkexec, dbus, libqt6sql6-sqlite, iso-codes")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "udev, mobile-broadband-provider-info, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/resources/debian/postinst ${PROJECT_SOURCE_DIR}/resources/debian/prerm
    ${PROJECT_SOURCE_DIR}/resources/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
