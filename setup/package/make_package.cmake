# Makes the hostprobe package in PACKAGE_DIR from SETUP_PROGRAM, HOSTPROBE_PROGRAM,
# HOSTPROBE_ICON (a PNG file) and README, the programs' debug information in DEBUG_DIR, with
# the OBJCOPY and STRIP of the tool chain: run with cmake -D...=... -P make_package.cmake.
foreach(input PACKAGE_DIR DEBUG_DIR SETUP_PROGRAM HOSTPROBE_PROGRAM HOSTPROBE_ICON README OBJCOPY
              STRIP)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "make_package.cmake needs -D${input}=...")
  endif()
endforeach()

# A previous package may have been installed, which took its files away: start afresh.
file(REMOVE_RECURSE "${PACKAGE_DIR}")
file(MAKE_DIRECTORY "${PACKAGE_DIR}")
file(REMOVE_RECURSE "${DEBUG_DIR}")
file(MAKE_DIRECTORY "${DEBUG_DIR}")

# The programs go stripped, as the Debian package ships hostprobe: setup copies itself as
# the product's uninstaller, and the build's debugging sections are most of its bytes. Their
# debug information is kept aside, each program naming its file (a debug link), so that a
# debugger given DEBUG_DIR (gdb's "set debug-file-directory") finds it.
function(ship_stripped program)
  get_filename_component(name "${program}" NAME)
  set(debug "${DEBUG_DIR}/${name}.debug")
  set(shipped "${PACKAGE_DIR}/${name}")
  execute_process(COMMAND "${OBJCOPY}" --only-keep-debug "${program}" "${debug}"
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND "${STRIP}" --strip-unneeded --remove-section=.comment
                          --remove-section=.note -o "${shipped}" "${program}"
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND "${OBJCOPY}" "--add-gnu-debuglink=${debug}" "${shipped}"
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()
ship_stripped("${SETUP_PROGRAM}")
ship_stripped("${HOSTPROBE_PROGRAM}")
file(COPY_FILE "${README}" "${PACKAGE_DIR}/README.txt")
file(COPY_FILE "${HOSTPROBE_ICON}" "${PACKAGE_DIR}/hostprobe.png")

get_filename_component(hostprobe_name "${HOSTPROBE_PROGRAM}" NAME)
file(SIZE "${PACKAGE_DIR}/${hostprobe_name}" hostprobe_bytes)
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
