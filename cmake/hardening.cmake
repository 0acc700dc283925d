# How the loader and the compiler may treat Kolibra's executables, in every tree.

# Qt and every other library Kolibra links sit in the system's library path. An RPATH or RUNPATH
# would only add places to search: qt_standard_project_setup() asks for $ORIGIN at install time,
# and the build tree's RUNPATH is padded with empty entries, which the loader reads as the working
# directory. Either lets a library planted beside the program or in the directory it is started
# from run its code.
set(CMAKE_SKIP_RPATH ON)

# kolibra_hardening: the hardening Debian's dpkg-buildflags gives with hardening=+all, plus stack
# clash and control-flow protection, which Debian 12's dpkg-buildflags does not add yet. Every
# flag is probed first, so that a compiler or target without one still builds. The sanitizer and
# fuzz trees switch it off: fortified libc wrappers would bypass some of AddressSanitizer's
# interceptors.
option(KOLIBRA_HARDENING "Build with stack protection, fortified libc calls, PIE and immediate binding" ON)
add_library(kolibra_hardening INTERFACE)

# Once the whole tree is read: a target of the project (one with kolibra_warnings) that lacks
# kolibra_hardening would build unhardened without a word, so it stops the configuration.
function(kolibra_check_hardened directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(linked ${target} LINK_LIBRARIES)
    if(linked AND "kolibra_warnings" IN_LIST linked AND NOT "kolibra_hardening" IN_LIST linked)
      message(FATAL_ERROR "${target} links kolibra_warnings but not kolibra_hardening")
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    kolibra_check_hardened(${subdirectory})
  endforeach()
endfunction()
cmake_language(DEFER CALL kolibra_check_hardened ${CMAKE_CURRENT_SOURCE_DIR})

if(NOT KOLIBRA_HARDENING)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported()

# Adds each flag the compiler accepts; `variable` names the probe's cached result.
function(kolibra_harden_compile variable)
  check_cxx_compiler_flag("${ARGN}" ${variable})
  if(${variable})
    target_compile_options(kolibra_hardening INTERFACE ${ARGN})
  endif()
endfunction()

kolibra_harden_compile(KOLIBRA_HAS_STACK_PROTECTOR -fstack-protector-strong)
kolibra_harden_compile(KOLIBRA_HAS_FORMAT_SECURITY -Wformat -Werror=format-security)
# Windows probes each new stack page itself (__chkstk), and MinGW's gcc 12 accepts the flag but
# stops with an internal error on it (in seh_emit_stackalloc).
if(NOT WIN32)
  kolibra_harden_compile(KOLIBRA_HAS_STACK_CLASH -fstack-clash-protection)
endif()
# Control-flow protection has one flag per processor family: Intel CET marks on x86, branch
# target identification and return address signing on 64-bit Arm.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
  kolibra_harden_compile(KOLIBRA_HAS_CF_PROTECTION -fcf-protection)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
  kolibra_harden_compile(KOLIBRA_HAS_BRANCH_PROTECTION -mbranch-protection=standard)
endif()

# Fortified libc calls at the highest level the C library knows (3 from glibc 2.34 and GCC 12 on,
# which also checks sizes known only at run time). Undefined first: a packager's CPPFLAGS may set
# level 2 already, and a second definition would be an error. As options, not definitions, so
# that they come after CMAKE_CXX_FLAGS on the command line.
set(CMAKE_REQUIRED_QUIET ON)
set(fortify_probe "#include <cstring>
#if defined(__GLIBC__) && (!defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < LEVEL)
#error fortify level not supported
#endif
int main() { return 0; }")
foreach(level 3 2)
  set(CMAKE_REQUIRED_FLAGS "-O2 -Werror -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=${level} -DLEVEL=${level}")
  check_cxx_source_compiles("${fortify_probe}" KOLIBRA_HAS_FORTIFY_${level})
  if(KOLIBRA_HAS_FORTIFY_${level})
    set(KOLIBRA_FORTIFY_LEVEL ${level})
    break()
  endif()
endforeach()
unset(CMAKE_REQUIRED_FLAGS)
# glibc fortifies only optimised code, and warns (an error under -Werror) without optimisation:
# not in Debug, nor where the flags ask for none (DEB_BUILD_OPTIONS=noopt gives -O0).
if(KOLIBRA_FORTIFY_LEVEL AND NOT CMAKE_CXX_FLAGS MATCHES "(^| )-O0( |$)")
  set(optimised $<NOT:$<CONFIG:Debug>>)
  target_compile_options(kolibra_hardening INTERFACE $<${optimised}:-U_FORTIFY_SOURCE>
                         $<${optimised}:-D_FORTIFY_SOURCE=${KOLIBRA_FORTIFY_LEVEL}>)
endif()

# ELF only; MinGW's linker marks PE executables for address randomisation and no-execute data
# by default. MinGW's stack protector and fortified calls live in libssp, which the compiler
# driver links when it sees the flag at link time.
if(WIN32)
  if(KOLIBRA_HAS_STACK_PROTECTOR)
    target_link_options(kolibra_hardening INTERFACE -fstack-protector-strong)
  endif()
else()
  check_linker_flag(CXX "LINKER:-z,relro,-z,now" KOLIBRA_HAS_RELRO_NOW)
  if(KOLIBRA_HAS_RELRO_NOW)
    target_link_options(kolibra_hardening INTERFACE LINKER:-z,relro LINKER:-z,now)
  endif()
endif()
