# Fails unless each of LIBRARIES was linked with full RELRO (a read-only segment after relocation, and every symbol
# bound at load), with a stack that is not executable, and with stack protection, whose failure handler it imports.
cmake_minimum_required(VERSION 3.25)

set(patterns "\n +GNU_RELRO " "\\(FLAGS_1\\) +(Flags: )?[^\n]*NOW" "\n +GNU_STACK +[^\n]+ RW +0x" " UND __stack_chk_fail")
set(meanings "a RELRO segment" "binding now" "a stack without execute permission" "stack protection")

foreach(library IN LISTS LIBRARIES)
  execute_process(COMMAND ${READELF} --wide --program-headers --dynamic --dyn-syms ${library}
    OUTPUT_VARIABLE facts COMMAND_ERROR_IS_FATAL ANY)
  set(missing "")
  foreach(pattern meaning IN ZIP_LISTS patterns meanings)
    if(NOT facts MATCHES "${pattern}")
      list(APPEND missing "${meaning}")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    message(FATAL_ERROR "${library} lacks ${missing}")
  endif()
endforeach()
