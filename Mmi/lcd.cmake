# The LCD layer's generated data: the glyph fonts, rendered by the build tool lcd_font_build from
# two freely licensed Debian fonts (DejaVu Sans Mono for the single-byte characters, Droid Sans
# Fallback for the ideographs; see the README).
find_package(Freetype REQUIRED)
set(QZ_LCD_LATIN_FONT /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
    CACHE FILEPATH "Font the LCD's single-byte glyphs are rendered from")
set(QZ_LCD_CJK_FONT /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf
    CACHE FILEPATH "Font the LCD's double-width glyphs are rendered from")
add_executable(lcd_font_build ${CMAKE_SOURCE_DIR}/tools/lcd_font_build.cpp)
target_link_libraries(lcd_font_build PRIVATE kernel host Freetype::Freetype)
add_custom_command(
  OUTPUT ${MMI_GEN_DIR}/lcd_fonts.cpp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MMI_GEN_DIR}
  COMMAND lcd_font_build --latin ${QZ_LCD_LATIN_FONT} --cjk ${QZ_LCD_CJK_FONT}
          --out ${MMI_GEN_DIR} ${MMI_PHRASE_FILES}
  DEPENDS lcd_font_build ${QZ_LCD_LATIN_FONT} ${QZ_LCD_CJK_FONT} ${MMI_PHRASE_FILES}
  COMMENT "Rendering the LCD fonts"
  VERBATIM)
add_custom_target(lcd_gen DEPENDS ${MMI_GEN_DIR}/lcd_fonts.cpp)
target_sources(Mmi PRIVATE ${MMI_GEN_DIR}/lcd_fonts.cpp)
add_dependencies(Mmi lcd_gen)
