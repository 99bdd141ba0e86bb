# Installation: the program, the operator's tools, the map set, the demo data,
# the man page, the desktop entry and its icons. CPack makes a .deb of the same.
include(GNUInstallDirs)

if(TARGET trov)
  install(TARGETS trov RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The tools carry the program's name in front: the bin folder is shared.
foreach(tool simtnc channel)
  if(TARGET ${tool})
    install(PROGRAMS $<TARGET_FILE:${tool}> DESTINATION ${CMAKE_INSTALL_BINDIR}
            RENAME trov-${tool})
  endif()
endforeach()
if(TARGET trov-modem)  # already named so
  install(PROGRAMS $<TARGET_FILE:trov-modem> DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/maps/ DESTINATION ${CMAKE_INSTALL_DATADIR}/trov/maps)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/demo/ DESTINATION ${CMAKE_INSTALL_DATADIR}/trov/demo)
install(FILES ${CMAKE_SOURCE_DIR}/docs/trov.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/trov.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/trov-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME trov.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trov)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "TROV developers <trov@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time station program for amateur packet radio")
# the summary is the first line; CPack indents these under it
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "TROV listens to a TNC in monitor mode, decodes positions, objects, status
texts, weather, direction-finding bearings, messages and queries, draws
vector maps with every station on them, keeps list screens, and sends the
station's own beacon, position, objects and messages.")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# the runtime dependencies (libpng, the C++ runtime) from the binaries, by
# dpkg-shlibdeps; the window library is opened at run time, so shlibdeps cannot
# see it: the version is the one Debian's symbols file gives the functions used
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.0.12)")
include(CPack)

if(TROV_TESTS)
  add_test(NAME install.prefix
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install_test.sh prefix ${CMAKE_BINARY_DIR}
                   ${CMAKE_SOURCE_DIR})
  add_test(NAME install.deb
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install_test.sh deb ${CMAKE_BINARY_DIR}
                   ${CMAKE_SOURCE_DIR})
endif()
