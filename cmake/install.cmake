# Install rules and the Debian package: `cmake --install build --prefix P` puts the game
# into P (bin/, share/steinkette/, the desktop file, icons, metainfo, man pages);
# `cpack -G DEB` in the build directory makes steinkette_<version>_amd64.deb.
include(GNUInstallDirs)

# The icons, drawn by the same code as the window's icon.
add_executable(steinkette-icons tools/icons/make_icons.cpp src/desktop/icon_art.cpp)
target_include_directories(steinkette-icons PRIVATE src)
target_link_libraries(steinkette-icons PRIVATE PNG::PNG)
set(STEINKETTE_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
add_custom_command(
  OUTPUT ${STEINKETTE_ICON_DIR}/.stamp
  COMMAND steinkette-icons ${STEINKETTE_ICON_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${STEINKETTE_ICON_DIR}/.stamp
  DEPENDS steinkette-icons
  COMMENT "Drawing the icons")
add_custom_target(icons ALL DEPENDS ${STEINKETTE_ICON_DIR}/.stamp)

# Man pages, compressed as Debian wants them.
find_program(GZIP gzip REQUIRED)
set(STEINKETTE_MAN_PAGES)
foreach(page steinkette.6 steinkette-headless.6)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/dist/${page} > ${CMAKE_BINARY_DIR}/man/${page}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/dist/${page})
  list(APPEND STEINKETTE_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(man-pages ALL DEPENDS ${STEINKETTE_MAN_PAGES})

# A changelog, which every Debian package carries (a native one: no Debian revision).
string(TIMESTAMP STEINKETTE_BUILD_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${CMAKE_BINARY_DIR}/doc/changelog
  "steinkette (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "  * Release ${PROJECT_VERSION}.\n\n"
  " -- Steinkette developers <steinkette@users.noreply.github.com>  ${STEINKETTE_BUILD_DATE}\n")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND ${GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/doc/changelog > ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog)
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz)

# The software centres' screenshots, which the metainfo names by their published
# address: screens of a scripted session on the headless machine, each as a 1280x960
# window shows it.
if(NOT WIN32 AND TARGET steinkette-build-data)
  set(STEINKETTE_STORE_SHOTS_DIR ${CMAKE_BINARY_DIR}/screenshots)
  set(session ${STEINKETTE_STORE_SHOTS_DIR}/session)
  set(shots title:run-03-name game:run-11-selected commentary:run-13-commentary)
  set(commands)
  set(outputs)
  foreach(shot ${shots})
    string(REPLACE ":" ";" pair ${shot})
    list(GET pair 0 name)
    list(GET pair 1 screen)
    list(APPEND commands COMMAND steinkette-build-data --enlarge ${session}/${screen}.png
      ${STEINKETTE_STORE_SHOTS_DIR}/${name}.png 1280x960)
    list(APPEND outputs ${STEINKETTE_STORE_SHOTS_DIR}/${name}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${session}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${STEINKETTE_DATA_DIR} ${session}
    COMMAND ${CMAKE_COMMAND} -E chdir ${session}
      $<TARGET_FILE:steinkette-headless> --seed 7 ${CMAKE_SOURCE_DIR}/tools/screenshots.run
    ${commands}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${session}
    DEPENDS data ${STEINKETTE_DATA_DIR}/.stamp steinkette-headless steinkette-build-data
      ${CMAKE_SOURCE_DIR}/tools/screenshots.run
    COMMENT "Taking the software centres' screenshots")
  add_custom_target(screenshots ALL DEPENDS ${outputs})
endif()

if(TARGET steinkette)
  install(TARGETS steinkette RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS steinkette-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${STEINKETTE_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/steinkette
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  PATTERN ".*" EXCLUDE)
install(FILES dist/io.github.steinkette.steinkette.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/io.github.steinkette.steinkette.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${STEINKETTE_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
  PATTERN ".stamp" EXCLUDE)
install(FILES ${STEINKETTE_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES dist/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- The Debian package ------------------------------------------------------------------
# Configure with -DCMAKE_INSTALL_BINDIR=games for it: Debian keeps games in /usr/games.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME steinkette)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Steinkette developers <steinkette@users.noreply.github.com>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tile-laying game for two players at one mouse")
# The synopsis is the summary; CPack indents these lines, an empty one parts paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two players share the mouse and lay one line of tiles across a board of
16 x 7 cells over five rounds, matching colour or symbol, and fight for the
four places of the high-score table: a faithful rebuild of a 1993 VGA game
in a crisp 4:3 window.

Zwei Spieler teilen sich die Maus, legen in fünf Runden eine Kette aus
Steinen über ein Brett aus 16 x 7 Feldern, passend in Farbe oder Zeichen,
und kämpfen um die vier Plätze der Bestenliste: das VGA-Spiel von 1993,
getreu nachgebaut, in einem scharfen 4:3-Fenster.")
include(CPack)
