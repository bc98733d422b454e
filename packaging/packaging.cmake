# Installing and packaging: the programs, a desktop entry for each window,
# the icon, tavik-cli's man page, and the Debian package (cpack -G DEB).
include(GNUInstallDirs)

install(TARGETS tavik-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# tavik-cli's man page, made from its own help whenever the program changes.
find_program(TAVIK_HELP2MAN help2man)
if(TAVIK_HELP2MAN)
  set(tavik_man_page ${CMAKE_CURRENT_BINARY_DIR}/tavik-cli.1)
  add_custom_command(
    OUTPUT ${tavik_man_page}.gz
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/packaging/tavik_cli_man_page.sh $<TARGET_FILE_DIR:tavik-cli> ${tavik_man_page}
    COMMAND gzip -9nf ${tavik_man_page}
    DEPENDS tavik-cli ${CMAKE_CURRENT_SOURCE_DIR}/packaging/tavik_cli_man_page.sh
    COMMENT "Making tavik-cli's man page from its help"
    VERBATIM)
  add_custom_target(tavik_man_page ALL DEPENDS ${tavik_man_page}.gz)
  install(FILES ${tavik_man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(WARNING "help2man not found: tavik-cli's man page is not made (Debian: help2man)")
endif()

# The windows, each with a desktop entry in the Development and Electronics
# menus, all with one icon.
if(TAVIK_BUILD_UI)
  set(tavik_entry_tavik        "PIC16F84 Disassembler|Disassemble PIC16F84 firmware (Intel HEX) into a listing")
  set(tavik_entry_tavik-r1     "PIC16F84 Disassembler|Disassemble robot firmware R1 for the PIC16F84, with its RAM labels")
  set(tavik_entry_tavik-r2     "PIC16F84 Disassembler|Disassemble robot firmware R2 for the PIC16F84, with its RAM labels")
  set(tavik_entry_tavik-mid    "PIC16F628 Disassembler|Disassemble PIC16F628 firmware (Intel HEX) into a listing")
  set(tavik_entry_tavik-mid-r2 "PIC16F628 Disassembler|Disassemble robot firmware R2 for the PIC16F628, with its RAM labels")
  set(tavik_entry_tavik-max    "PIC16F877 Disassembler|Disassemble PIC16F877 firmware (Intel HEX) into a listing")
  set(tavik_entry_tavik-max-r2 "PIC16F877 Disassembler|Disassemble robot firmware R3 for the PIC16F877, with its RAM labels")
  set(tavik_entry_unhex        "Intel HEX to Word List|Turn an INHX8M file into a HexHLo word list")
  set(tavik_entry_wordjoin     "Word List Joiner|Run a HexHLo word list together into HexHLr")
  set(tavik_entry_wordsplit    "Word List Splitter|Split a HexHLr run into a HexHLo word list")
  set(tavik_entry_mkhex        "Word List to Intel HEX|Turn a word list into INHX8M data records")
  foreach(TAVIK_WINDOW IN LISTS TAVIK_WINDOWS)
    if(NOT DEFINED tavik_entry_${TAVIK_WINDOW})
      message(FATAL_ERROR "no desktop entry text for the window ${TAVIK_WINDOW}")
    endif()
    string(REPLACE "|" ";" tavik_entry "${tavik_entry_${TAVIK_WINDOW}}")
    list(GET tavik_entry 0 TAVIK_GENERIC_NAME)
    list(GET tavik_entry 1 TAVIK_COMMENT)
    configure_file(packaging/window.desktop.in ${CMAKE_CURRENT_BINARY_DIR}/applications/${TAVIK_WINDOW}.desktop @ONLY)
    install(TARGETS ${TAVIK_WINDOW} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/applications/${TAVIK_WINDOW}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  endforeach()
  install(FILES packaging/tavik.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

  # The firmware viewer opens Intel HEX files (text/x-hex, declared for
  # desktops whose MIME database lacks it).
  install(TARGETS tavik-view RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES packaging/tavik-view.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES packaging/tavik-hex.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
endif()

# The Debian package: cpack -G DEB in the build folder makes tavik_VERSION_ARCH.deb,
# its dependencies found by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME tavik)
set(CPACK_PACKAGE_VENDOR "The tavik developers")
set(CPACK_PACKAGE_CONTACT "The tavik developers <tavik@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PIC16 mid-range disassembler and Intel HEX word-list converters")
set(CPACK_PACKAGE_DESCRIPTION "A disassembler that turns the Intel HEX (INHX8M) firmware of a PIC16F84,
PIC16F628 or PIC16F877 into an annotated listing, and four converters between
Intel HEX and plain word lists. Each is a small window; tavik-cli runs every
job from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, gputils-common")
include(CPack)
