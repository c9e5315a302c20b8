# Compiles C# sources into a library assembly with mcs at build time.
#
#   quorvel_add_csharp_library(NAME QuorvelHostApi SOURCES src/host_api/api/LogUtils.cs
#                              REFERENCES System.Core OUTPUT_DIR ${CMAKE_BINARY_DIR}/assemblies)
#
# Makes a target NAME that builds OUTPUT_DIR/NAME.dll (and its .dll.mdb symbols). A REFERENCES entry
# is another library made by this function (by name: it is built first), a path to a .dll, or a
# framework assembly name passed to mcs as it stands. The dll's path is in the target property
# CSHARP_ASSEMBLY. UNSAFE allows pointer code (reading host memory without a call per value). DOC
# also writes OUTPUT_DIR/NAME.xml, the doc comments of its public members.
find_program(QUORVEL_MCS mcs REQUIRED)

function(quorvel_add_csharp_library)
  cmake_parse_arguments(CS "UNSAFE;DOC" "NAME;OUTPUT_DIR" "SOURCES;REFERENCES" ${ARGN})
  if(NOT CS_NAME OR NOT CS_SOURCES)
    message(FATAL_ERROR "quorvel_add_csharp_library needs NAME and SOURCES")
  endif()
  if(NOT CS_OUTPUT_DIR)
    set(CS_OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(out ${CS_OUTPUT_DIR}/${CS_NAME}.dll)
  set(unsafe_flag)
  if(CS_UNSAFE)
    set(unsafe_flag -unsafe)
  endif()
  set(doc_flags)
  set(doc_output)
  if(CS_DOC)
    # A member without a comment is the docs test's to name, not a reason to stop the build.
    set(doc_flags -doc:${CS_OUTPUT_DIR}/${CS_NAME}.xml -nowarn:1591)
    set(doc_output ${CS_OUTPUT_DIR}/${CS_NAME}.xml)
  endif()

  set(sources)
  foreach(src ${CS_SOURCES})
    get_filename_component(abs ${src} ABSOLUTE)
    list(APPEND sources ${abs})
  endforeach()

  set(ref_flags)
  set(ref_files)
  set(ref_targets)
  foreach(ref ${CS_REFERENCES})
    if(TARGET ${ref})
      get_target_property(ref_dll ${ref} CSHARP_ASSEMBLY)
      list(APPEND ref_flags -r:${ref_dll})
      list(APPEND ref_files ${ref_dll})
      list(APPEND ref_targets ${ref})
    elseif(ref MATCHES "\\.dll$")
      get_filename_component(ref_dll ${ref} ABSOLUTE)
      list(APPEND ref_flags -r:${ref_dll})
      list(APPEND ref_files ${ref_dll})
    else()
      list(APPEND ref_flags -r:${ref})
    endif()
  endforeach()

  add_custom_command(
    OUTPUT ${out} ${out}.mdb ${doc_output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CS_OUTPUT_DIR}
    COMMAND ${QUORVEL_MCS} -nologo -target:library -debug -optimize+ -warnaserror+ ${unsafe_flag} ${doc_flags} -out:${out} ${ref_flags} ${sources}
    DEPENDS ${sources} ${ref_files} ${ref_targets}
    COMMENT "Compiling C# assembly ${CS_NAME}"
    VERBATIM)
  add_custom_target(${CS_NAME} ALL DEPENDS ${out})
  set_target_properties(${CS_NAME} PROPERTIES CSHARP_ASSEMBLY ${out})
endfunction()
