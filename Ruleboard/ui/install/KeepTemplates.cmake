# Run by `cmake --install`: lays the settings templates into the program folder, but never replaces a
# policycfg.ini or ruleboard.conf that is already there (they hold the site's profile path and pass
# phrase). Expects RULEBOARD_TEMPLATES, the folder of the templates.
set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
foreach(entry "policycfg.ini;OWNER_READ;OWNER_WRITE;GROUP_READ;WORLD_READ"
              "ruleboard.conf;OWNER_READ;OWNER_WRITE")
  list(POP_FRONT entry name)
  if(EXISTS "${folder}/${name}")
    message(STATUS "Kept: ${folder}/${name}")
  else()
    file(INSTALL DESTINATION "${folder}" TYPE FILE PERMISSIONS ${entry}
         FILES "${RULEBOARD_TEMPLATES}/${name}")
  endif()
endforeach()

# The editor trusts ruleboard.conf only when root (or the user it runs as) owns it and no one else can
# change it, and uses its pass phrase only when others cannot read it: say how to set that right.
set(conf "${folder}/ruleboard.conf")
execute_process(COMMAND stat -c "%u %a" "${conf}" OUTPUT_VARIABLE owner_mode OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(owner_mode)
list(GET owner_mode 0 owner)
list(GET owner_mode 1 mode)
if(NOT mode MATCHES "^[0-7][0145]0$")
  message(WARNING "${conf} has mode ${mode}: the editor ignores it. As its owner, run: chmod 0600 ${conf}")
endif()
if(NOT owner STREQUAL "0")
  message(STATUS "${conf} belongs to user id ${owner}: only the editor run as that user trusts it. "
                 "For the editor run as root, run as root: chown root:root ${conf}")
endif()
