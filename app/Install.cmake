# cmake --install lays out the program folder at the prefix: the programs, the component libraries
# beside them, the player files with Ruffle and the fonts, the preview page, the default player settings and the
# installed version's update.xml. Run it from the prefix: <prefix>/tavelo.
include_guard(GLOBAL)
set(TAVELO_RUFFLE_PACKAGE ${CMAKE_SOURCE_DIR}/node_modules/@ruffle-rs/ruffle)

install(TARGETS tavelo tavelo-convert TaveloPresentation Vantrel6 Corvane tavelo_office
        RUNTIME DESTINATION . LIBRARY DESTINATION .)
set_target_properties(tavelo tavelo-convert TaveloPresentation Vantrel6 Corvane PROPERTIES INSTALL_RPATH "$ORIGIN")
install(FILES ${TAVELO_PROGRAM_DIR}/main.swf ${TAVELO_PROGRAM_DIR}/presentation.swf ${TAVELO_PROGRAM_DIR}/index.html
              ${TAVELO_PROGRAM_DIR}/preview.html ${TAVELO_PROGRAM_DIR}/previewlink.swf ${CMAKE_SOURCE_DIR}/app/update.xml
        DESTINATION .)
install(FILES ${TAVELO_PROGRAM_DIR}/office-profile.xcu DESTINATION . OPTIONAL)
install(DIRECTORY ${TAVELO_PROGRAM_DIR}/ruffle DESTINATION .)
# The player's fonts: the previews draw with them and every conversion copies them.
install(DIRECTORY ${TAVELO_PROGRAM_DIR}/fonts DESTINATION . OPTIONAL)

# The default interface.xml, the very text the builder writes when the file is missing (an installed
# program folder is usually not writable by its users).
file(READ ${CMAKE_SOURCE_DIR}/documents/PlayerSettings.h settings_header)
string(REGEX MATCH "kDefaultInterfaceXml =([^;]*);" default_settings "${settings_header}")
string(REGEX MATCHALL "\"[^\"]*\"" default_parts "${CMAKE_MATCH_1}")
set(default_text "")
foreach(part IN LISTS default_parts)
  string(REGEX REPLACE "^\"(.*)\"$" "\\1" part "${part}")
  string(APPEND default_text "${part}")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/program/interface.xml "${default_text}")
install(FILES ${CMAKE_BINARY_DIR}/program/interface.xml DESTINATION .)
