# Draws the manual's pictures with the program itself, so that they never go stale:
# the effect scenes of the sample generator as the stage shows them, and a movie frame of
# every sample scene. Arguments: TALVEX, GENERATOR, SAMPLES (folder of .tlvx), OUT.
set(scenes ${OUT}/scenes)
file(REMOVE_RECURSE ${scenes})
file(MAKE_DIRECTORY ${scenes})
# Pictures are drawn headless; a sanitizer build must not fail on the GL driver's leaks.
set(run ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 MESA_SHADER_CACHE_DISABLE=true)

function(run_or_fail)
  execute_process(COMMAND ${run} ${ARGN} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "manual pictures: ${ARGN} failed: ${errors}")
  endif()
endfunction()

run_or_fail(${GENERATOR} --manual ${scenes})
file(GLOB effects ${scenes}/*.tlvx)
foreach(scene IN LISTS effects)
  get_filename_component(name ${scene} NAME_WE)
  # Seeds resting in the shape they were sprayed into: the movie alone shows it best.
  if(name MATCHES "^distribution-")
    run_or_fail(${TALVEX} --export-png ${scenes}/${name} --frames 0-0 --scale 0.5 ${scene})
    file(RENAME ${scenes}/${name}/frame_00000.png ${OUT}/${name}.png)
    continue()
  endif()
  # Fast seeds leave the view soon: their picture is drawn earlier.
  set(frame 40)
  if(name STREQUAL "effect-explode")
    set(frame 16)
  elseif(name MATCHES "^(motion-(ring|varied|align|turbulence|twinkle|settle)|look-(halo|trail))$")
    set(frame 10)
  elseif(name STREQUAL "motion-preroll")
    set(frame 5)
  endif()
  # The whole movie with a margin around it, at half the pixels.
  run_or_fail(${TALVEX} --snapshot ${OUT}/${name}.png --frame ${frame} --size 560x420 --scale 0.5 ${scene})
  # Edges are shown close up, drawn both ways.
  if(name STREQUAL "look-edges")
    foreach(edges smooth exact)
      run_or_fail(${TALVEX} --snapshot ${OUT}/${name}-${edges}.png --frame ${frame} --size 100x75 --scale 3
                  --edges ${edges} ${scene})
    endforeach()
  endif()
endforeach()

file(GLOB samples ${SAMPLES}/*.tlvx)
foreach(scene IN LISTS samples)
  get_filename_component(name ${scene} NAME_WE)
  file(REMOVE_RECURSE ${scenes}/${name})
  run_or_fail(${TALVEX} --export-png ${scenes}/${name} --frames 60-60 ${scene})
  file(RENAME ${scenes}/${name}/frame_00060.png ${OUT}/sample-${name}.png)
endforeach()
# A burst of sparks with motion blur (a 360-degree shutter), beside the same without.
foreach(angle 0 360)
  run_or_fail(${TALVEX} --export-png ${scenes}/blur${angle} --frames 8-8 --scale 0.5 --motion-blur ${angle}
              ${scenes}/motion-ring.tlvx)
  file(RENAME ${scenes}/blur${angle}/frame_00008.png ${OUT}/blur-${angle}.png)
endforeach()
# A seamless loop's first frame beside the movie's own.
set(smoke ${SAMPLES}/smoke.tlvx)
run_or_fail(${TALVEX} --export-png ${scenes}/plain --frames 0-0 --scale 0.5 ${smoke})
run_or_fail(${TALVEX} --export-png ${scenes}/loop --frames 0-99 --loop-frames 50 --scale 0.5 ${smoke})
file(RENAME ${scenes}/plain/frame_00000.png ${OUT}/loop-plain.png)
file(RENAME ${scenes}/loop/frame_00000.png ${OUT}/loop-seamless.png)
file(REMOVE_RECURSE ${scenes})
