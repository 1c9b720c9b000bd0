# Resources compiled into a program or shared library and found at run time through
# platform/vcl/Resources.h, under the module that holds them.
#
#   add_data_resource(<target> <NAME> <file>)      RT_RCDATA: vcl::FindResource(Module, NAME, RT_RCDATA)
#   add_form_resource(<target> <NAME> <file>)      the same; text forms found by vcl::FindResource(NAME)
#   add_bitmap_resource(<target> <NAME> <file>)    RT_BITMAP, a .bmp file: TBitmap::LoadFromResourceName
#   add_string_resource(<target> <id> <text> ...)  string table entries: vcl::LoadResString(Module, id)
#
# Each becomes a generated source of <target> that registers the resource while the module starts
# and removes it when the module goes. The source belongs to the executable or shared library
# itself, never to a static library, where the linker would drop the unreferenced registration.
# Call them in the directory that creates <target>; <target> must link vcl.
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
       "const vcl::TResourceRegistration Registration(\"${FORM_RESOURCE_NAME}\", Data, ${Size}, ${FORM_RESOURCE_TYPE});\n"
       "} // namespace\n")
  return()
endif()

include_guard(GLOBAL)

# Checks that <target> may hold resources; sets Upper in the caller to the resource name in upper case.
macro(_resource_target caller target name)
  if(NOT TARGET ${target})
    message(FATAL_ERROR "${caller}: no target ${target}")
  endif()
  get_target_property(_Type ${target} TYPE)
  if(_Type STREQUAL "STATIC_LIBRARY" OR _Type STREQUAL "INTERFACE_LIBRARY")
    message(FATAL_ERROR "${caller}: ${target} is a ${_Type}; resources belong in the "
                        "executable or shared library that reads them")
  endif()
  string(TOUPPER "${name}" Upper)
endmacro()

function(_embed_resource caller target name file type)
  _resource_target(${caller} ${target} ${name})
  if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "${caller}: ${name} is not a valid resource name")
  endif()
  get_target_property(Known ${target} RESOURCE_NAMES_${type})
  if(Known AND Upper IN_LIST Known)
    message(FATAL_ERROR "${caller}: ${target} already has a resource ${Upper}")
  endif()
  set_property(TARGET ${target} APPEND PROPERTY RESOURCE_NAMES_${type} ${Upper})

  get_filename_component(Input "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(Output "${CMAKE_CURRENT_BINARY_DIR}/resources/${target}_${type}_${Upper}.cpp")
  add_custom_command(
    OUTPUT "${Output}"
    COMMAND ${CMAKE_COMMAND} -DFORM_RESOURCE_INPUT=${Input} -DFORM_RESOURCE_OUTPUT=${Output}
            -DFORM_RESOURCE_NAME=${Upper} -DFORM_RESOURCE_TYPE=vcl::${type}
            -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    DEPENDS "${Input}" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    COMMENT "Embedding resource ${Upper}"
    VERBATIM)
  target_sources(${target} PRIVATE "${Output}")
endfunction()

function(add_data_resource target name file)
  _embed_resource(add_data_resource ${target} ${name} "${file}" RT_RCDATA)
endfunction()

function(add_form_resource target name file)
  _embed_resource(add_form_resource ${target} ${name} "${file}" RT_RCDATA)
endfunction()

function(add_bitmap_resource target name file)
  _embed_resource(add_bitmap_resource ${target} ${name} "${file}" RT_BITMAP)
endfunction()

function(add_string_resource target)
  _resource_target(add_string_resource ${target} strings)
  set(Pairs ${ARGN})
  list(LENGTH Pairs Count)
  math(EXPR Odd "${Count} % 2")
  if(Count EQUAL 0 OR Odd)
    message(FATAL_ERROR "add_string_resource: give pairs of id and text")
  endif()
  get_target_property(Known ${target} STRING_RESOURCE_IDS)
  if(NOT Known)
    set(Known "")
  endif()
  set(Entries "")
  while(Pairs)
    list(POP_FRONT Pairs Id Text)
    if(NOT Id MATCHES "^[0-9]+$" OR Id GREATER 65535)
      message(FATAL_ERROR "add_string_resource: ${Id} is not a string id (0..65535)")
    endif()
    if(Known AND Id IN_LIST Known)
      message(FATAL_ERROR "add_string_resource: ${target} already has string ${Id}")
    endif()
    list(APPEND Known ${Id})
    string(REPLACE "\\" "\\\\" Text "${Text}")
    string(REPLACE "\"" "\\\"" Text "${Text}")
    string(REPLACE "\n" "\\n" Text "${Text}")
    string(APPEND Entries "    {${Id}, \"${Text}\"},\n")
  endwhile()
  set_property(TARGET ${target} PROPERTY STRING_RESOURCE_IDS ${Known})
  get_property(Index TARGET ${target} PROPERTY STRING_RESOURCE_COUNT)
  if(NOT Index)
    set(Index 0)
  endif()
  math(EXPR Next "${Index} + 1")
  set_property(TARGET ${target} PROPERTY STRING_RESOURCE_COUNT ${Next})
  set(Output "${CMAKE_CURRENT_BINARY_DIR}/resources/${target}_strings_${Index}.cpp")
  string(CONCAT Source
         "// Generated by add_string_resource; do not edit.\n"
         "#include \"platform/vcl/Resources.h\"\n\n"
         "namespace {\n"
         "const vcl::TStringTableEntry Entries[] = {\n${Entries}};\n"
         "const vcl::TStringTableRegistration Registration(Entries, sizeof Entries / sizeof *Entries);\n"
         "} // namespace\n")
  # Rewritten only when the text changes, so an unchanged table does not rebuild the target.
  file(CONFIGURE OUTPUT "${Output}" CONTENT "${Source}" @ONLY)
  target_sources(${target} PRIVATE "${Output}")
endfunction()
