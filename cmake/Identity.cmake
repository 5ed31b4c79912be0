# Who the program is to desktops, packages and installers, in one place: its
# id, title, summaries, makers and icon sizes. The title is the window's own,
# read from the form by its one reader; the rest is written here. The
# packaging's checks read the same values from identity.env in the build.

set(BRACKETPAIRS_APP_ID org.bracketpairs.BracketPairs)
execute_process(
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/ui/formlayout.py
            ${PROJECT_SOURCE_DIR}/ui/FormMain.ui
    OUTPUT_VARIABLE BRACKETPAIRS_TITLE OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/ui/FormMain.ui ${PROJECT_SOURCE_DIR}/ui/formlayout.py)

# the English summary is project()'s DESCRIPTION; the Russian one is the
# desktop's, the software centre's and the Windows package's
set(BRACKETPAIRS_SUMMARY_RU "Находит пары круглых скобок в строке текста")
# the Debian package's long description, a line of it each
set(BRACKETPAIRS_DESCRIPTION_EN
    "A small desktop program with a Russian interface. Type a line of text and"
    "press OK: it pairs the round brackets of the line with a stack of at most"
    "ten open positions and lists every pair, in the order of the closing"
    "brackets, by its two positions: 2 - 4 for a(b)c. A bracket that finds the"
    "stack full or empty stops the scan with a message that says so.")
list(JOIN BRACKETPAIRS_DESCRIPTION_EN "\n" BRACKETPAIRS_DESCRIPTION_EN)

set(BRACKETPAIRS_VENDOR "The bracketpairs developers")
set(BRACKETPAIRS_CONTACT "${BRACKETPAIRS_VENDOR} <maintainers@bracketpairs.org>")
set(BRACKETPAIRS_RELEASE_DATE 2026-12-22)

# the icon theme's sizes: each rendered from the program's one drawing; a
# software centre lists a program only with an icon of 64 x 64 or more
set(BRACKETPAIRS_THEME_SIZES 16 22 24 32 48 64 128 256)

list(JOIN BRACKETPAIRS_THEME_SIZES " " theme_sizes)
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/identity.env CONTENT
"app_id=${BRACKETPAIRS_APP_ID}
title=${BRACKETPAIRS_TITLE}
theme_sizes=\"${theme_sizes}\"
")
