# What cmake --install puts in place and what the Debian package holds: the two programs, the
# interface language files, the desktop entry, icons, AppStream metadata, manual pages and the
# shell completion.

include(GNUInstallDirs)

set(TESSMARK_APP_ID org.tessmark.Tessmark)
set(TESSMARK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/tessmark)
set(TESSMARK_PACKAGE_FILES ${PROJECT_BINARY_DIR}/package-files)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)

install(TARGETS tessmark tessmark-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TESSMARK_LANGUAGE_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/tessmark/Langs)
install(FILES resources/linux/${TESSMARK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(resources/linux/${TESSMARK_APP_ID}.metainfo.xml.in
               ${TESSMARK_PACKAGE_FILES}/${TESSMARK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${TESSMARK_PACKAGE_FILES}/${TESSMARK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/bash-completion/tessmark-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The icon: our art as it is, and drawn at the usual sizes for desktops that want pixels.
set(icon_source ${PROJECT_SOURCE_DIR}/resources/art/tessmark.svg)
install(FILES ${icon_source} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TESSMARK_APP_ID}.svg)
set(generated_files)
foreach(size 16 22 24 32 48 64 128 256)
  set(icon ${TESSMARK_PACKAGE_FILES}/icons/${size}/${TESSMARK_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TESSMARK_PACKAGE_FILES}/icons/${size}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${icon} ${icon_source}
    DEPENDS ${icon_source} VERBATIM)
  list(APPEND generated_files ${icon})
  install(FILES ${icon}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Manual pages and the change log, compressed as Debian keeps them (-n: no name or time inside,
# so that the same sources give the same package).
function(tessmark_compressed source output destination)
  add_custom_command(OUTPUT ${output}
    COMMAND ${GZIP} -9 -n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
  set(generated_files ${generated_files} ${output} PARENT_SCOPE)
  install(FILES ${output} DESTINATION ${destination})
endfunction()
foreach(page tessmark tessmark-cli)
  tessmark_compressed(${PROJECT_SOURCE_DIR}/resources/man/${page}.1
                      ${TESSMARK_PACKAGE_FILES}/${page}.1.gz ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
tessmark_compressed(${PROJECT_SOURCE_DIR}/resources/linux/changelog
                    ${TESSMARK_PACKAGE_FILES}/changelog.gz ${TESSMARK_DOC_DIR})
install(FILES resources/linux/copyright DESTINATION ${TESSMARK_DOC_DIR})
add_custom_target(package_files ALL DEPENDS ${generated_files})

# The Debian package: cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessmark)
set(CPACK_PACKAGE_VENDOR "The Tessmark developers")
set(CPACK_PACKAGE_CONTACT "The Tessmark developers <developers@tessmark.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "subtitle downloader for movie files")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessmark keeps a catalogue of your movie files, identifies each one by its size\n\
and a movie hash, asks a subtitle service for subtitles in your language and\n\
puts the subtitle beside the movie. It lives in the notification area;\n\
tessmark-cli does the same work without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://tessmark.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so no linker can name it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libmediainfo0v5)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
