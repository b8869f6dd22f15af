# What the Windows build of the program needs beyond the sources: the icon drawn from the SVG on the
# build machine (so that Windows needs no QtSvg), Qt's Russian texts carried inside the program (a
# static Qt would look for them at the folder it was built in), the icon and the version
# information in the executable. (The MinGW SQLite of the cache is handed to FindSQLite3 by
# tools/windows-qt --cmake-args.)

# Adds to `target` (a library that draws the icon and loads Qt's Russian texts) the resources
# :/icons/korvalen-<size>.png, drawn from `svg` at build time, and :/translations/qtbase_ru.qm.
# Sets KORVALEN_WINDOWS_ICO in the caller to the .ico file made beside them.
function(korvalen_windows_assets target svg)
    find_program(KORVALEN_RSVG rsvg-convert REQUIRED NO_CMAKE_FIND_ROOT_PATH)
    find_program(KORVALEN_ICOTOOL icotool REQUIRED NO_CMAKE_FIND_ROOT_PATH)
    find_file(KORVALEN_QTBASE_RU qtbase_ru.qm PATHS /usr/share/qt6/translations REQUIRED
              NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/windows-assets")
    set(pngs)
    foreach(size 16 22 24 32 48 64 128 256)
        set(png "${dir}/icons/korvalen-${size}.png")
        add_custom_command(OUTPUT "${png}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}/icons"
            COMMAND ${KORVALEN_RSVG} -w ${size} -h ${size} -o "${png}" "${svg}"
            DEPENDS "${svg}" VERBATIM)
        list(APPEND pngs "${png}")
    endforeach()
    # The .ico Explorer shows holds the sizes Windows asks for; the largest as PNG, as Windows reads it.
    set(ico "${dir}/korvalen.ico")
    add_custom_command(OUTPUT "${ico}"
        COMMAND ${KORVALEN_ICOTOOL} -c -o "${ico}"
                "${dir}/icons/korvalen-16.png" "${dir}/icons/korvalen-24.png"
                "${dir}/icons/korvalen-32.png" "${dir}/icons/korvalen-48.png"
                "${dir}/icons/korvalen-64.png" -r "${dir}/icons/korvalen-256.png"
        DEPENDS ${pngs} VERBATIM)
    set(qm "${dir}/translations/qtbase_ru.qm")
    configure_file("${KORVALEN_QTBASE_RU}" "${qm}" COPYONLY)
    qt_add_resources(${target} korvalen_windows_assets PREFIX / BASE "${dir}" FILES ${pngs} "${qm}")
    add_custom_target(korvalen_windows_ico DEPENDS "${ico}")
    set(KORVALEN_WINDOWS_ICO "${ico}" PARENT_SCOPE)
endfunction()

# Makes `target` a GUI program (no console window of its own) with the icon `ico` and the version
# information of the project.
function(korvalen_windows_program target ico)
    enable_language(RC)
    set(KORVALEN_ICO "${ico}")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/windows/korvalen.rc.in"
                   "${CMAKE_CURRENT_BINARY_DIR}/korvalen.rc" @ONLY)
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/korvalen.rc" PROPERTIES
                                OBJECT_DEPENDS "${ico}")
    target_sources(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/korvalen.rc")
    add_dependencies(${target} korvalen_windows_ico)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
endfunction()
