# What a headless run of the first level shows on the terminal, and what its log file keeps.
# Run by ctest (the test "game_terminal"): cmake -DGAME=... -DDATA=... -DINPUT=... -DUSER_DIR=... -P terminal.cmake
# The terminal gets only what the README says; the components' own lines go to the file.

# One run of the game; sets <prefix>_TERMINAL (stdout and stderr together) and <prefix>_LOG.
function(run_game prefix)
  file(REMOVE_RECURSE ${USER_DIR})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env GAME_DATA_DIR=${DATA} ${ARGN}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the game exited with ${rc}:\n${out}${err}")
  endif()
  file(READ ${USER_DIR}/game.log log)
  set(${prefix}_TERMINAL "${out}${err}" PARENT_SCOPE)
  set(${prefix}_LOG "${log}" PARENT_SCOPE)
endfunction()

function(expect_lines what text)
  foreach(line IN LISTS ARGN)
    string(FIND "${text}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${what} lacks \"${line}\":\n${text}")
    endif()
  endforeach()
endfunction()

# The lines the level's components write as they play the script: kept in the log, never
# on the player's terminal.
set(component_lines "gamepad connected: Keyboard and mouse" "warning: Load Failed" "Cancelled Attack" "rhit.point: (")
set(play --scene "Level 0-1" --frames 1100 --input ${INPUT} --user-dir ${USER_DIR})

run_game(quiet ${GAME} --headless ${play})
if(NOT quiet_TERMINAL STREQUAL "")
  message(FATAL_ERROR "a headless run printed to the terminal:\n${quiet_TERMINAL}")
endif()
expect_lines("the log file" "${quiet_LOG}" ${component_lines})
string(REGEX MATCHALL "warning: Load Failed" failed "${quiet_LOG}")
list(LENGTH failed failed_count)
if(failed_count LESS 6)
  message(FATAL_ERROR "the log file has ${failed_count} \"Load Failed\" lines, not six per level start")
endif()

# Headless by its own choice, the game says so, and nothing else.
run_game(chosen ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY ${GAME} ${play})
if(NOT chosen_TERMINAL STREQUAL "no display found: running headless\n")
  message(FATAL_ERROR "a run without a display printed:\n${chosen_TERMINAL}")
endif()

# --verbose shows the whole log.
run_game(verbose ${GAME} --headless --verbose ${play})
expect_lines("the terminal of a --verbose run" "${verbose_TERMINAL}" ${component_lines})
