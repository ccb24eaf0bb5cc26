# cmake -P: makes the Windows zip of the converter (make windows-zip; the
# target windows-zip of packaging/windows.cmake passes these):
#   -DEMULATOR=<runs an .exe, its words joined by |>  -DCONVERTER=<pigmora-convert.exe>
#   -DREADME=<README template>  -DLICENSES=<name=file|name=file...>
#   -DSTAGE=<folder>  -DNAME=<the zip's name without .zip>  -DMTIME=<date>
#   -DPROJECT_VERSION=<version>  -DZIP=<zip>
# The zip holds one folder, NAME, so that it unpacks into a folder of its own.
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
string(REPLACE "|" ";" LICENSES "${LICENSES}")

# The README's usage is the converter's own --help, so the two never differ.
execute_process(COMMAND ${EMULATOR} ${CONVERTER} --help
                OUTPUT_VARIABLE PIGMORA_HELP
                RESULT_VARIABLE status
                ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT PIGMORA_HELP MATCHES "^Usage: pigmora-convert ")
  message(FATAL_ERROR "pigmora-convert.exe --help did not run under Wine (status ${status}): ${errors}\n"
                      "Run make windows-zip, which keeps Wine's prefix up for it.")
endif()
string(REGEX REPLACE "\n$" "" PIGMORA_HELP "${PIGMORA_HELP}")

file(REMOVE_RECURSE ${STAGE})
set(folder ${STAGE}/${NAME})
file(MAKE_DIRECTORY ${folder}/licenses)
file(COPY ${CONVERTER} DESTINATION ${folder})
# Windows text: Notepad of Windows 10 before 1809 shows LF-only files as one
# line, and takes a file without the UTF-8 mark for its own code page (the
# usage has a degree sign).
file(READ ${README} template)
string(CONFIGURE "${template}" readme @ONLY)
string(REPLACE "\n" "\r\n" readme "${readme}")
string(ASCII 239 187 191 mark)
file(WRITE ${folder}/README.txt "${mark}${readme}")
foreach(entry IN LISTS LICENSES)
  string(REGEX MATCH "^([^=]+)=(.*)$" ignored "${entry}")
  if(NOT EXISTS "${CMAKE_MATCH_2}")
    message(FATAL_ERROR "The licence text ${CMAKE_MATCH_2} is missing: run scripts/setup-windows.sh "
                        "and scripts/cross-deps.sh windows (make windows does both)")
  endif()
  file(COPY_FILE ${CMAKE_MATCH_2} ${folder}/licenses/${CMAKE_MATCH_1})
endforeach()

# The same sources give the same zip: every entry dated the release day (in
# UTC), in order, without Unix's extra fields (owner, access and change times).
if(NOT ZIP)
  message(FATAL_ERROR "zip not found: install it with scripts/setup-windows.sh (Debian package zip)")
endif()
execute_process(COMMAND find ${folder} -exec touch -d "${MTIME} 00:00 UTC" {} +
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${STAGE}/../${NAME}.zip)
execute_process(COMMAND find ${NAME}
                COMMAND env LC_ALL=C sort
                COMMAND env TZ=UTC ${ZIP} -q -X -@ ../${NAME}.zip
                WORKING_DIRECTORY ${STAGE}
                COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "Made ${NAME}.zip")
