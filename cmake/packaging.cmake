# `make package`: a Debian package of the installed program.
# The project's address, as the README names it. A build folder configured
# before there was one still holds the placeholder, which is replaced.
set(POKORI_DEFAULT_MAINTAINER "pokori developers <developers@pokori.org>")
if(POKORI_PACKAGE_MAINTAINER MATCHES "@example\\.org")
    set(POKORI_PACKAGE_MAINTAINER ${POKORI_DEFAULT_MAINTAINER} CACHE STRING
        "The Maintainer field of the Debian package" FORCE)
endif()
set(POKORI_PACKAGE_MAINTAINER ${POKORI_DEFAULT_MAINTAINER}
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pokori)
set(CPACK_PACKAGE_VENDOR "pokori")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pocket-money ledger laid out like a bank passbook")
set(CPACK_PACKAGE_DESCRIPTION "\
ポコリ帳 (pokori) keeps a Japanese pocket-money ledger: dated payments and
deposits in date order, with the running balance on every row, saved to
and opened from .m&m data files. It can also export a ledger as CSV for
spreadsheets.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME pokori)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${POKORI_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The Japanese fonts the windows and the printed page are drawn with (the IPA
# fonts: with Noto CJK alone a PDF's 月 is stored as a radical and can't be
# searched for), and Qt's Japanese texts for the standard buttons.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-translations-l10n")
# Without it Qt falls back to XWayland on a Wayland desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# The project has no web site of its own, so the package names no Homepage.

include(CPack)
