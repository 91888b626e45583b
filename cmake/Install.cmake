# `cmake --install` (`make install PREFIX=DIR`): the two programs in bin/ with their PNG and BMP
# codecs in lib/verbelo, the build's /Res in share/verbelo/res, and the desktop entry and icon
# that put the editor in the desktop's menus and in "Open with" for JPEG pictures. The editor looks for its resources at
# ../share/verbelo/res from its own folder, so these destinations are fixed relative to each
# other rather than taken from the GNU directory variables.
install(TARGETS verbelo verbelo-cli RUNTIME DESTINATION bin)
# The PNG and BMP codecs, which both programs look for at ../lib/verbelo from their folder.
install(TARGETS verbelo_qtcodecs LIBRARY DESTINATION lib/verbelo)

# /Res as the build made it: copied sources and the icons rendered at their sizes.
install(DIRECTORY ${CMAKE_BINARY_DIR}/res/ DESTINATION share/verbelo/res)

install(FILES ${PROJECT_SOURCE_DIR}/desktop/verbelo.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/verbelo.svg
  DESTINATION share/icons/hicolor/scalable/apps)

# "Open with" reads the MIME cache of the applications folder. A staged install (DESTDIR)
# leaves the cache to the package's own hooks.
find_program(UPDATE_DESKTOP_DATABASE update-desktop-database)
if(UPDATE_DESKTOP_DATABASE)
  install(CODE "
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
      execute_process(COMMAND \"${UPDATE_DESKTOP_DATABASE}\" -q
        \"\${CMAKE_INSTALL_PREFIX}/share/applications\")
    endif()")
endif()
