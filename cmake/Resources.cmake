# The tool's resources beside the executable, in ${CMAKE_BINARY_DIR}/res/: each node file
# (.json) compiled to .csb with flatc, every other file copied as it is. Paths are below res/.
set(SPRINDLE_RES_OUT ${CMAKE_BINARY_DIR}/res)
set(SPRINDLE_RES_FILES
  Node.json)

set(SPRINDLE_RES_OUTPUTS)
foreach(rel ${SPRINDLE_RES_FILES})
  set(src ${CMAKE_SOURCE_DIR}/res/${rel})
  get_filename_component(dir ${rel} DIRECTORY)
  get_filename_component(stem ${rel} NAME_WLE)
  get_filename_component(ext ${rel} LAST_EXT)
  set(outdir ${SPRINDLE_RES_OUT})
  if(dir)
    set(outdir ${SPRINDLE_RES_OUT}/${dir})
  endif()
  if(ext STREQUAL ".json")
    set(out ${outdir}/${stem}.csb)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
      COMMAND ${FLATC} -b -o ${outdir} ${SPRINDLE_NODE_SCHEMA} ${src}
      DEPENDS ${src} ${SPRINDLE_NODE_SCHEMA}
      COMMENT "flatc: compiling res/${rel}"
      VERBATIM)
  else()
    set(out ${SPRINDLE_RES_OUT}/${rel})
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${out}
      DEPENDS ${src}
      VERBATIM)
  endif()
  list(APPEND SPRINDLE_RES_OUTPUTS ${out})
endforeach()

add_custom_target(sprindle_resources ALL DEPENDS ${SPRINDLE_RES_OUTPUTS})
add_dependencies(Sprindle sprindle_resources)
