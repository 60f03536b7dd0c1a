# The Debian package (cpack -G DEB in a release build): kestra and kesmend, their manual pages,
# the manual the Instructions command shows (share/kestra, where the program looks beside its
# bin folder) and the shells' completion scripts. dpkg-shlibdeps names the libraries the
# programs link (libofx, ncurses, libpng ...) as the package's dependencies.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "text-mode investment tracker with batch commands for scripts")
set(CPACK_PACKAGE_DESCRIPTION "kestra keeps investments and their transactions in its classic \
data files, byte for byte, with its menus, screens and reports in a terminal. Batch commands \
give the reports, imports of OFX/QFX and CSV downloads, exports for ledger and beancount, \
holdings, gains and returns to scripts. kesmend converts data files of older versions.")
set(CPACK_PACKAGE_CONTACT "kestra developers <kestra@invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
