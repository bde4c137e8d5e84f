# Code generated at build time: the node file's FlatBuffers schema, compiled by flatc into
# C++ readers/builders under ${CMAKE_BINARY_DIR}/generated (already on cocos2d_core's include path).
set(SPRINDLE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(SPRINDLE_NODE_SCHEMA ${CMAKE_SOURCE_DIR}/engine/loader/NodeFile.fbs)
set(SPRINDLE_NODE_HEADER ${SPRINDLE_GENERATED_DIR}/NodeFile_generated.h)

find_path(FLATBUFFERS_INCLUDE_DIR flatbuffers/flatbuffers.h REQUIRED)
target_include_directories(cocos2d_core SYSTEM PUBLIC ${FLATBUFFERS_INCLUDE_DIR})

add_custom_command(
  OUTPUT ${SPRINDLE_NODE_HEADER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SPRINDLE_GENERATED_DIR}
  COMMAND ${FLATC} --cpp --scoped-enums -o ${SPRINDLE_GENERATED_DIR} ${SPRINDLE_NODE_SCHEMA}
  DEPENDS ${SPRINDLE_NODE_SCHEMA}
  COMMENT "flatc: generating the node file readers"
  VERBATIM)
add_custom_target(node_file_schema DEPENDS ${SPRINDLE_NODE_HEADER})
add_dependencies(cocos2d_core node_file_schema)
