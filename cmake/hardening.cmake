# How the loader and the compiler may treat Kolibra's executables, in every tree.

# Qt and every other library Kolibra links sit in the system's library path. An RPATH or RUNPATH
# would only add places to search: qt_standard_project_setup() asks for $ORIGIN at install time,
# and the build tree's RUNPATH is padded with empty entries, which the loader reads as the working
# directory. Either lets a library planted beside the program or in the directory it is started
# from run its code.
set(CMAKE_SKIP_RPATH ON)

# The hardening Debian's dpkg-buildflags gives with hardening=+all, plus stack clash and
# control-flow protection, which Debian 12's dpkg-buildflags does not add yet. The sanitizer and
# fuzz trees switch it off: fortified libc wrappers would bypass some of AddressSanitizer's interceptors.
option(KOLIBRA_HARDENING "Build with stack protection, fortified libc calls, PIE and immediate binding" ON)
if(KOLIBRA_HARDENING)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # Windows probes each new stack page itself (__chkstk), and MinGW's gcc 12 stops with an internal
  # error on stack clash protection (in seh_emit_stackalloc).
  if(NOT WIN32)
    add_compile_options(-fstack-clash-protection)
  endif()
  # Control-flow protection has one flag per processor family: Intel CET marks on x86, branch
  # target identification and return address signing on 64-bit Arm.
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
    add_compile_options(-fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64|ARM64)$")
    add_compile_options(-mbranch-protection=standard)
  endif()
  # glibc fortifies only optimised code, and warns (an error under -Werror) without optimisation.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  # ELF only; MinGW's linker marks PE executables for address randomisation and no-execute data
  # by default. MinGW's stack protector and fortified calls live in libssp, which the compiler
  # driver links when it sees the flag at link time.
  if(WIN32)
    add_link_options(-fstack-protector-strong)
  else()
    add_link_options(-Wl,-z,relro -Wl,-z,now)
  endif()
endif()
