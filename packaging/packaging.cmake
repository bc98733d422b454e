# Installing and packaging: the programs, a desktop entry for each window,
# the icon, the man pages, the licence, and the Debian package (cpack -G DEB).
#
# `cmake --build build --target programs` builds all that an install puts in
# place, and nothing else (not the tests). `cmake --install build` and cpack
# build nothing themselves: an install first checks that every file it would
# copy is built, and copies none when one is missing; cpack builds `programs`
# first.
include(GNUInstallDirs)

set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
add_custom_target(programs)
# The first rule: the check that every built file an install copies is there
# (the script is written at the end of this file, once the list is known).
install(SCRIPT ${CMAKE_CURRENT_BINARY_DIR}/install_check.cmake)
set(CPACK_PACKAGE_CONTACT "The tavik developers <tavik@localhost>")

function(tavik_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  add_dependencies(programs ${target})
  set_property(DIRECTORY APPEND PROPERTY tavik_installed_builds $<TARGET_FILE:${target}>)
endfunction()

function(tavik_install_built_file file destination)
  install(FILES ${file} DESTINATION ${destination})
  set_property(DIRECTORY APPEND PROPERTY tavik_installed_builds ${file})
endfunction()

tavik_install_program(tavik-cli)

# --- man pages ----------------------------------------------------------------
# tavik-cli's page is made from its own help whenever the program changes; the
# pages of tavik-view and of the windows are written by hand (one page for
# the eleven windows, which the others' pages point to with .so).
set(tavik_man_dir ${CMAKE_CURRENT_BINARY_DIR}/man)
set(tavik_man_pages "")
find_program(TAVIK_HELP2MAN help2man)
if(TAVIK_HELP2MAN)
  add_custom_command(
    OUTPUT ${tavik_man_dir}/tavik-cli.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${tavik_man_dir}
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/tavik_cli_man_page.sh $<TARGET_FILE_DIR:tavik-cli> ${tavik_man_dir}/tavik-cli.1
    COMMAND gzip -9nf ${tavik_man_dir}/tavik-cli.1
    DEPENDS tavik-cli ${CMAKE_CURRENT_SOURCE_DIR}/packaging/tavik_cli_man_page.sh
    COMMENT "Making tavik-cli's man page from its help"
    VERBATIM)
  list(APPEND tavik_man_pages ${tavik_man_dir}/tavik-cli.1.gz)
else()
  message(WARNING "help2man not found: tavik-cli's man page is not made (Debian: help2man)")
endif()

if(TAVIK_BUILD_UI)
  set(tavik_man_sources tavik-view tavik)
  foreach(page IN LISTS tavik_man_sources)
    configure_file(packaging/man/${page}.1.in ${tavik_man_dir}/${page}.1 @ONLY)
  endforeach()
  foreach(window IN LISTS TAVIK_WINDOWS)
    if(NOT window STREQUAL "tavik")
      file(WRITE ${tavik_man_dir}/${window}.1.new ".so man1/tavik.1\n")
      file(COPY_FILE ${tavik_man_dir}/${window}.1.new ${tavik_man_dir}/${window}.1 ONLY_IF_DIFFERENT)
      file(REMOVE ${tavik_man_dir}/${window}.1.new)
      list(APPEND tavik_man_sources ${window})
    endif()
  endforeach()
  foreach(page IN LISTS tavik_man_sources)
    add_custom_command(
      OUTPUT ${tavik_man_dir}/${page}.1.gz
      COMMAND gzip -9nc ${tavik_man_dir}/${page}.1 > ${tavik_man_dir}/${page}.1.gz
      DEPENDS ${tavik_man_dir}/${page}.1
      VERBATIM)
    list(APPEND tavik_man_pages ${tavik_man_dir}/${page}.1.gz)
  endforeach()
endif()
add_custom_target(tavik_man_pages ALL DEPENDS ${tavik_man_pages})
add_dependencies(programs tavik_man_pages)
foreach(page IN LISTS tavik_man_pages)
  tavik_install_built_file(${page} ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# --- the licence --------------------------------------------------------------
# The Debian copyright file, in its machine-readable form, made from LICENSE.
file(READ LICENSE tavik_license)
string(REGEX REPLACE "^MIT License\n\n" "" tavik_license "${tavik_license}")
string(REGEX REPLACE "^Copyright \\(c\\) [^\n]*\n\n" "" tavik_license "${tavik_license}")
string(REGEX REPLACE "\n$" "" tavik_license "${tavik_license}")
string(REPLACE "\n\n" "\n.\n" tavik_license "${tavik_license}")
string(REPLACE "\n" "\n " tavik_license " ${tavik_license}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/copyright.new
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: tavik
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: 2026 the tavik developers
License: Expat

License: Expat
${tavik_license}
")
file(COPY_FILE ${CMAKE_CURRENT_BINARY_DIR}/copyright.new ${CMAKE_CURRENT_BINARY_DIR}/copyright ONLY_IF_DIFFERENT)
file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/copyright.new)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- windows ----------------------------------------------------------------
# Each window has a desktop entry in the Development and Electronics menus,
# all with one icon; the GenericName (part and labels) tells them apart.
if(TAVIK_BUILD_UI)
  set(tavik_entry_tavik        "PIC16F84 Disassembler|Disassemble PIC16F84 firmware (Intel HEX) into a listing")
  set(tavik_entry_tavik-r1     "PIC16F84 Disassembler (R1 labels)|Disassemble robot firmware R1 for the PIC16F84, with its RAM labels")
  set(tavik_entry_tavik-r2     "PIC16F84 Disassembler (R2 labels)|Disassemble robot firmware R2 for the PIC16F84, with its RAM labels")
  set(tavik_entry_tavik-mid    "PIC16F628 Disassembler|Disassemble PIC16F628 firmware (Intel HEX) into a listing")
  set(tavik_entry_tavik-mid-r2 "PIC16F628 Disassembler (R2 labels)|Disassemble robot firmware R2 for the PIC16F628, with its RAM labels")
  set(tavik_entry_tavik-max    "PIC16F877 Disassembler|Disassemble PIC16F877 firmware (Intel HEX) into a listing")
  set(tavik_entry_tavik-max-r2 "PIC16F877 Disassembler (R3 labels)|Disassemble robot firmware R3 for the PIC16F877, with its RAM labels")
  set(tavik_entry_unhex        "Intel HEX to Word List|Turn an INHX8M file into a HexHLo word list")
  set(tavik_entry_wordjoin     "Word List Joiner|Run a HexHLo word list together into HexHLr")
  set(tavik_entry_wordsplit    "Word List Splitter|Split a HexHLr run into a HexHLo word list")
  set(tavik_entry_mkhex        "Word List to Intel HEX|Turn a word list into INHX8M data records")
  set(tavik_generic_names "PIC16 Firmware Viewer")  # tavik-view's, in its own entry
  foreach(TAVIK_WINDOW IN LISTS TAVIK_WINDOWS)
    if(NOT DEFINED tavik_entry_${TAVIK_WINDOW})
      message(FATAL_ERROR "no desktop entry text for the window ${TAVIK_WINDOW}")
    endif()
    string(REPLACE "|" ";" tavik_entry "${tavik_entry_${TAVIK_WINDOW}}")
    list(GET tavik_entry 0 TAVIK_GENERIC_NAME)
    list(GET tavik_entry 1 TAVIK_COMMENT)
    if(TAVIK_GENERIC_NAME IN_LIST tavik_generic_names)
      message(FATAL_ERROR "the desktop entry of ${TAVIK_WINDOW} has the GenericName of another: ${TAVIK_GENERIC_NAME}")
    endif()
    list(APPEND tavik_generic_names "${TAVIK_GENERIC_NAME}")
    configure_file(packaging/window.desktop.in ${CMAKE_CURRENT_BINARY_DIR}/applications/${TAVIK_WINDOW}.desktop @ONLY)
    tavik_install_program(${TAVIK_WINDOW})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/applications/${TAVIK_WINDOW}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  endforeach()
  install(FILES packaging/tavik.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

  # The firmware viewer opens Intel HEX files (text/x-hex, declared for
  # desktops whose MIME database lacks it).
  tavik_install_program(tavik-view)
  install(FILES packaging/tavik-view.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES packaging/tavik-hex.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
endif()

# --- the check before an install --------------------------------------------
# Run before any file is copied (the rules run in order, and this one is the
# first): a missing file stops the install with the command that builds it.
get_property(tavik_installed_builds DIRECTORY PROPERTY tavik_installed_builds)
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/install_check.cmake CONTENT
"set(files \"${tavik_installed_builds}\")
set(missing \"\")
foreach(file IN LISTS files)
  if(NOT EXISTS \"\${file}\")
    string(APPEND missing \"\\n  \${file}\")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR \"tavik is not fully built; nothing was installed. Missing:\${missing}\\n\"
    \"Build all that an install needs with:\\n  cmake --build ${CMAKE_CURRENT_BINARY_DIR} --target programs\")
endif()
")

# --- the Debian package -------------------------------------------------------
# cpack -G DEB in the build folder makes tavik_VERSION_ARCH.deb, its
# dependencies found by dpkg-shlibdeps; it builds `programs` first.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/cpack_build.cmake
"execute_process(COMMAND \"${CMAKE_COMMAND}\" --build \"${CMAKE_CURRENT_BINARY_DIR}\" --target programs
                COMMAND_ERROR_IS_FATAL ANY)
")
set(CPACK_INSTALL_SCRIPTS ${CMAKE_CURRENT_BINARY_DIR}/cpack_build.cmake)
set(CPACK_PACKAGE_NAME tavik)
set(CPACK_PACKAGE_VENDOR "The tavik developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PIC16 firmware checker, analysed listings, viewer and disassemblers")
set(CPACK_PACKAGE_DESCRIPTION "Tools for the firmware of PIC16 mid-range (14-bit core) microcontrollers,
the PIC16F84, PIC16F84A, PIC16F627, PIC16F628, PIC16F627A, PIC16F628A,
PIC16F648A, PIC16F873, PIC16F874, PIC16F876, PIC16F877, PIC16F873A,
PIC16F874A, PIC16F876A and PIC16F877A.
tavik-cli check says exactly what is wrong with an Intel HEX file
(INHX8M or INHX32), line and column; tavik-cli list writes its analysed
listing, registers, bits and branch targets named, as text, JSON, CSV or
source that assembles back to the same words; tavik-view is a window to
read and navigate that listing beside a map of the part's memories.
Besides: seven small disassembler windows for the PIC16F84, PIC16F628 and
PIC16F877, and four converters between Intel HEX and word lists, whose jobs
tavik-cli also runs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, gputils-common")
include(CPack)
