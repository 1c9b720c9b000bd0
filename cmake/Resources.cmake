# Form resources: text forms compiled into a program and found at run time with
# vcl::FindResource(NAME).
#
#   add_form_resource(<target> <NAME> <file>)
#
# The file's bytes become a generated source of <target> that registers them under NAME while the
# program starts. The source belongs to the executable or shared library itself, never to a static
# library, where the linker would drop the unreferenced registration. Call it in the directory that
# creates <target>; <target> must link vcl.
#
# This file doubles as the generator: the build runs it in script mode (FORM_RESOURCE_OUTPUT set).

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED FORM_RESOURCE_OUTPUT)
  file(READ "${FORM_RESOURCE_INPUT}" Hex HEX)
  string(LENGTH "${Hex}" HexLength)
  math(EXPR Size "${HexLength} / 2")
  # Sixteen bytes a line; a terminating zero keeps the array non-empty for an empty file.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," Bytes "${Hex}")
  string(REPEAT "0x..," 16 Line)
  string(REGEX REPLACE "(${Line})" "\\1\n    " Bytes "${Bytes}")
  file(WRITE "${FORM_RESOURCE_OUTPUT}"
       "// Generated from ${FORM_RESOURCE_INPUT}; do not edit.\n"
       "#include \"platform/vcl/Resources.h\"\n\n"
       "namespace {\n"
       "const unsigned char Data[] = {\n    ${Bytes}0x00};\n"
       "const vcl::TResourceRegistration Registration(\"${FORM_RESOURCE_NAME}\", Data, ${Size});\n"
       "} // namespace\n")
  return()
endif()

include_guard(GLOBAL)

function(add_form_resource target name file)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "add_form_resource: no target ${target}")
  endif()
  if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "add_form_resource: ${name} is not a valid resource name")
  endif()
  get_target_property(Type ${target} TYPE)
  if(Type STREQUAL "STATIC_LIBRARY" OR Type STREQUAL "INTERFACE_LIBRARY")
    message(FATAL_ERROR "add_form_resource: ${target} is a ${Type}; form resources belong in the "
                        "executable or shared library that reads them")
  endif()
  string(TOUPPER "${name}" Upper)
  get_target_property(Known ${target} FORM_RESOURCE_NAMES)
  if(Known AND Upper IN_LIST Known)
    message(FATAL_ERROR "add_form_resource: ${target} already has a resource ${Upper}")
  endif()
  set_property(TARGET ${target} APPEND PROPERTY FORM_RESOURCE_NAMES ${Upper})

  get_filename_component(Input "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(Output "${CMAKE_CURRENT_BINARY_DIR}/form_resources/${target}_${Upper}.cpp")
  add_custom_command(
    OUTPUT "${Output}"
    COMMAND ${CMAKE_COMMAND} -DFORM_RESOURCE_INPUT=${Input} -DFORM_RESOURCE_OUTPUT=${Output}
            -DFORM_RESOURCE_NAME=${Upper} -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    DEPENDS "${Input}" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    COMMENT "Embedding form resource ${Upper}"
    VERBATIM)
  target_sources(${target} PRIVATE "${Output}")
endfunction()
