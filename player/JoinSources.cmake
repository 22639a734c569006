# Joins the player's ActionScript sources, in the order given, into one script.
#   cmake -DOUTPUT=main.as -DSOURCES=a.as|b.as -P JoinSources.cmake
string(REPLACE "|" ";" SOURCES "${SOURCES}")
set(text "")
foreach(source IN LISTS SOURCES)
  file(READ "${source}" part)
  string(APPEND text "${part}\n")
endforeach()
# Written only when changed, so that an unchanged script does not recompile the movie.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
