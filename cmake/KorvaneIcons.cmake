# The program's icon: PNGs of every hicolor size made from the one SVG at build time, built into
# a target's resources (":/icons/<size>.png") and installed into the icon theme with the SVG.

find_program(KORVANE_RSVG_CONVERT rsvg-convert
    DOC "rsvg-convert (Debian package librsvg2-bin), which draws the icon's PNGs")
if(NOT KORVANE_RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert not found: install librsvg2-bin (scripts/install-deps.sh)")
endif()

# korvane_add_icons(TARGET SVG ICON_NAME)
function(korvane_add_icons target svg icon_name)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/icons)
    set(pictures)
    foreach(size 16 22 24 32 48 64 128 256)
        set(picture ${folder}/${size}.png)
        add_custom_command(OUTPUT ${picture}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
            COMMAND ${KORVANE_RSVG_CONVERT} --width ${size} --height ${size}
                    --output ${picture} ${svg}
            DEPENDS ${svg}
            COMMENT "Drawing the ${size}x${size} icon"
            VERBATIM)
        list(APPEND pictures ${picture})
        install(FILES ${picture} RENAME ${icon_name}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    qt_add_resources(${target} korvane_icons PREFIX /icons BASE ${folder} FILES ${pictures})
    install(FILES ${svg} RENAME ${icon_name}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endfunction()
