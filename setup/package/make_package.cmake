# Makes the hostprobe package in PACKAGE_DIR from SETUP_PROGRAM, HOSTPROBE_PROGRAM,
# HOSTPROBE_ICON (a PNG file) and README: run with cmake -D...=... -P make_package.cmake.
foreach(input PACKAGE_DIR SETUP_PROGRAM HOSTPROBE_PROGRAM HOSTPROBE_ICON README)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "make_package.cmake needs -D${input}=...")
  endif()
endforeach()

# A previous package may have been installed, which took its files away: start afresh.
file(REMOVE_RECURSE "${PACKAGE_DIR}")
file(MAKE_DIRECTORY "${PACKAGE_DIR}")
file(COPY "${SETUP_PROGRAM}" "${HOSTPROBE_PROGRAM}" DESTINATION "${PACKAGE_DIR}")
file(COPY_FILE "${README}" "${PACKAGE_DIR}/README.txt")
file(COPY_FILE "${HOSTPROBE_ICON}" "${PACKAGE_DIR}/hostprobe.png")

file(SIZE "${HOSTPROBE_PROGRAM}" hostprobe_bytes)
file(SIZE "${README}" readme_bytes)
file(SIZE "${HOSTPROBE_ICON}" icon_bytes)
math(EXPR required_bytes "${hostprobe_bytes} + ${readme_bytes} + ${icon_bytes}")

# The installer reads CR LF lines: product, a free line, bytes needed, entry count, then
# one line per file (source, target, shortcut flag, folder code 0 = the destination). The
# icon comes before hostprobe, so it is in place when hostprobe's shortcut and menu entry
# are made. The comment's ";" would split a CMake list, so the text is built line by line.
set(list_text "")
foreach(line
    "Hostprobe"
    "Olvane hostprobe 1.05"
    "${required_bytes}"
    "3"
    "hostprobe.png,hostprobe.png,0,0"
    "hostprobe,hostprobe,1,0"
    "README.txt,README.txt,0,0")
  string(APPEND list_text "${line}\r\n")
endforeach()
file(WRITE "${PACKAGE_DIR}/Setup.lst"
     "; hostprobe, the Olvane ping tool, with its menu icon and its readme\r\n${list_text}")
message(STATUS "Package ready: ${PACKAGE_DIR}/setup")
