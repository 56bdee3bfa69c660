# Run by `cmake --install`: lays the settings templates into the program folder, but never replaces a
# policycfg.ini or ruleboard.conf that is already there (they hold the site's profile path and pass
# phrase). Expects RULEBOARD_TEMPLATES, the folder of the templates.
set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
foreach(entry "policycfg.ini;OWNER_READ;OWNER_WRITE;GROUP_READ;WORLD_READ"
              "ruleboard.conf;OWNER_READ;OWNER_WRITE")
  list(POP_FRONT entry name)
  if(EXISTS "${folder}/${name}" OR IS_SYMLINK "${folder}/${name}")  # never written through a link
    message(STATUS "Kept: ${folder}/${name}")
  else()
    file(INSTALL DESTINATION "${folder}" TYPE FILE PERMISSIONS ${entry}
         FILES "${RULEBOARD_TEMPLATES}/${name}")
  endif()
endforeach()

# Says what the editor will do with ruleboard.conf, by the editor's own rule: it reads the file a link
# leads to; it ignores the whole file unless root (or the user it runs as) owns it and only the owner
# may write it; it reads the rest but does not use the pass phrase when other users may read it (its
# group may). Special mode bits do not count.
set(conf "${folder}/ruleboard.conf")
set(mend "It needs mode 0600, or 0640 to let the administrators' group read it. As its owner, run: chmod 0600 ${conf} (or chmod 0640 ${conf})")
if(IS_SYMLINK "${conf}")
  file(REAL_PATH "${conf}" target)
  message(STATUS "${conf} is a link: the editor reads ${target}")
endif()
execute_process(COMMAND stat -L -c "%u %a" "${conf}" OUTPUT_VARIABLE owner_mode RESULT_VARIABLE stat_failed
                ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
if(stat_failed)
  message(WARNING "${conf} is a link to a file that does not exist: the editor has no settings and no pass phrase")
else()
  separate_arguments(owner_mode)
  list(GET owner_mode 0 owner)
  list(GET owner_mode 1 mode)
  string(REGEX MATCH "([0-7])([0-7])$" ignored "00${mode}")
  math(EXPR others_write "(${CMAKE_MATCH_1} | ${CMAKE_MATCH_2}) & 2")
  math(EXPR others_read "${CMAKE_MATCH_2} & 4")
  string(LENGTH "${mode}" digits)
  if(digits LESS 4)
    math(EXPR start "${digits} - 1")
    string(SUBSTRING "000${mode}" ${start} 4 mode)  # 644 shows as 0644
  endif()
  if(NOT others_write EQUAL 0)
    message(WARNING "${conf} has mode ${mode}: users other than its owner may change it, so the editor ignores "
                    "the whole file (no pass phrase, no settings). ${mend}")
  elseif(NOT others_read EQUAL 0)
    message(WARNING "${conf} has mode ${mode}: other users can read it, so the editor reads the file but does "
                    "not use its pass phrase. ${mend}")
  endif()
  if(NOT owner STREQUAL "0")
    message(STATUS "${conf} belongs to user id ${owner}: only the editor run as that user trusts it. "
                   "For the editor run as root, run as root: chown root:root ${conf}")
  endif()
endif()

# Only the first 16 bytes of the pass phrase key the cipher (the agent's format): a longer phrase
# protects no more than its start. The phrase itself is never shown.
execute_process(COMMAND env LC_ALL=C awk -v key=PassPhrase -v length_only=1 -f "${RULEBOARD_TEMPLATES}/ConfValue.awk"
                        "${conf}"
                OUTPUT_VARIABLE phrase_length RESULT_VARIABLE awk_failed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT awk_failed AND phrase_length GREATER 16)
  message(WARNING "The pass phrase in ${conf} is ${phrase_length} bytes long: only its first 16 bytes key the "
                  "cipher (the agent's format), so the rest adds no protection")
endif()

# A size limit the editor cannot use leaves it at its default, which then refuses larger files.
execute_process(COMMAND env LC_ALL=C awk -v key=MaxFileMiB -f "${RULEBOARD_TEMPLATES}/ConfValue.awk" "${conf}"
                OUTPUT_VARIABLE max_file_mib RESULT_VARIABLE awk_failed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT awk_failed AND NOT max_file_mib STREQUAL "")
  if(NOT max_file_mib MATCHES "^[0-9]?[0-9]?[0-9]?[0-9]$" OR max_file_mib LESS 1 OR max_file_mib GREATER 4095)
    message(WARNING "In ${conf}, [Container] MaxFileMiB \"${max_file_mib}\" is not a number of MiB from 1 to "
                    "4095, so the default 512 MiB applies")
  endif()
endif()
