# Shorter builds where the tools are installed: ccache as the compiler
# launcher (its cache in the user's cache folder, so a developer's builds warm
# it for CI on the same machine) and mold as the linker, which matters for the
# many test executables. Either is skipped quietly when missing or when the
# caller chose a launcher or linker already.

include_guard(GLOBAL)
include(CheckLinkerFlag)
include(CheckPIESupported)

# Executables that set POSITION_INDEPENDENT_CODE off are linked without PIE.
check_pie_supported()

if(NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT DEFINED ENV{ZEPHON_NO_CCACHE})
  find_program(ZEPHON_CCACHE ccache)
  if(ZEPHON_CCACHE)
    # Paths below the top of the tree are hashed relative to the build folder
    # and the build folder itself not at all, so a clone in another folder
    # hits what this one compiled; depend mode reads the compiler's own list
    # of headers instead of running the preprocessor a second time. The test
    # programs' precompiled header needs pch_defines and time_macros.
    set(launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${ZEPHON_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  endif()
endif()

if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-fuse-ld=" AND NOT ZEPHON_FUZZ)
  find_program(ZEPHON_MOLD mold)
  if(ZEPHON_MOLD)
    check_linker_flag(CXX -fuse-ld=mold ZEPHON_HAS_MOLD)
    if(ZEPHON_HAS_MOLD)
      add_link_options(-fuse-ld=mold)
    endif()
  endif()
endif()
