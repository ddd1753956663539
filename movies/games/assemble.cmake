cmake_minimum_required(VERSION 3.22)
# Builds one game movie (cmake -P): the page template with the shared style, logic and engine and the game's
# own part written into it, so the movie is a single self-contained document. The engine is its files in
# order: page helpers, sounds, the modes of play, then the engine that drives them.
#   -DSRC=<folder of the sources> -DGAME=<1..5> -DOUT=<movie file>
foreach(var SRC GAME OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "assemble.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ "${SRC}/template.html" page)
file(READ "${SRC}/engine.css" style)
file(READ "${SRC}/logic.js" logic)
set(engine "")
foreach(part page sound mode-keys mode-text engine)
  file(READ "${SRC}/${part}.js" text)
  string(APPEND engine "${text}\n")
endforeach()
file(READ "${SRC}/game${GAME}.js" game)

# Node's export line has no use in the page.
string(REPLACE "if (typeof module === 'object' && module.exports) module.exports = LumLogic;" "" logic "${logic}")

string(REPLACE "/*LUM:STYLE*/" "${style}" page "${page}")
string(REPLACE "/*LUM:LOGIC*/" "${logic}" page "${page}")
string(REPLACE "/*LUM:ENGINE*/" "${engine}" page "${page}")
string(REPLACE "/*LUM:GAME*/" "${game}" page "${page}")

# Written beside the target and renamed, so a half-written movie is never picked up.
file(WRITE "${OUT}.part" "${page}")
file(RENAME "${OUT}.part" "${OUT}")
