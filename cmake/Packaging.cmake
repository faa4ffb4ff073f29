# Installing into the usual places below the prefix, and the Debian package (cpack -G DEB).
install(TARGETS brimlo brimlo-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS brimlo-metafile RUNTIME DESTINATION ${LUMO_INSTALL_HELPERDIR})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brimlo RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brimlo)
set(CPACK_PACKAGE_VENDOR Vandor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vandor Lumo: Fotos ordnen, ansehen und beschriften")
# The long description below the summary line; CPack indents its lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Zeigt Ordner mit Fotos als Miniaturen neben Ordner- und Albumbaum, zeigt Bilder
eingepasst oder im Vollbild, bearbeitet Titel, Stichwörter und Bewertung in
JPEG-Dateien, findet Bilder über ihre Metadaten und sammelt sie in Alben.
Dazu der Befehlszeilenbegleiter brimlo-tool.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vandor Lumo <lumo@vandor.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries linked give the dependencies; xdg-mime registers the picture types.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils")
# "Arial" in captions and labels, and the fonts metafiles draw their texts with.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, gsfonts")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
