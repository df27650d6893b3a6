# Takes the same screenshot twice with the real game in a window and checks that the two
# pictures are the same file: runs of a given length must replay exactly, randomness
# included (the revolver's charge shakes the gun by random offsets). Needs a display.
# Called by ctest with -DGAME=<game executable> -DDATA=<data folder> -DWORK=<scratch folder>.
if(NOT DEFINED ENV{DISPLAY} OR "$ENV{DISPLAY}" STREQUAL "")
  message("no display: skipped")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/charge.json "{ \"steps\": [ { \"frame\": 20, \"hold\": \"mouse/right\", \"frames\": 40 } ] }\n")
foreach(run 1 2)
  execute_process(
    COMMAND ${GAME} --data ${DATA} --user-dir ${WORK}/user --input ${WORK}/charge.json
            --frames 40 --screenshot ${WORK}/shot${run}.png
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "screenshot run ${run} failed (exit ${rc}): ${err}")
  endif()
endforeach()
file(SHA256 ${WORK}/shot1.png first)
file(SHA256 ${WORK}/shot2.png second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "two screenshot runs of the same input drew different pictures")
endif()
