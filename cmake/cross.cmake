# The cross targets: Windows (cmake/mingw-w64.cmake, make windows) and
# WebAssembly (emcmake, make web). Both build the portable parts only and
# find LittleCMS, expat and GoogleTest in the prefix of scripts/cross-deps.sh.

# Tests are listed when ctest runs, not after each link: building then needs
# neither Wine nor node.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

if(WIN32)
  # A Wine prefix of the build's own, which scripts/with-wine.sh sets up
  # once and keeps up while ctest runs (make windows-test); without it Wine's
  # start-up messages land in the programs' stderr. Under the C locale Wine
  # garbles non-ASCII arguments.
  set(PIGMORA_WINEPREFIX "${CMAKE_BINARY_DIR}/wine" CACHE PATH "Wine prefix the programs run in")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env
      WINEPREFIX=${PIGMORA_WINEPREFIX} WINEDEBUG=-all LC_ALL=C.UTF-8
      ${CMAKE_CROSSCOMPILING_EMULATOR})
  # -O2, as the Linux build: at -O3 GCC 12 warns falsely (-Wrestrict) where
  # our code joins strings with +.
  string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
  # The same sources link to the same .exe (no link time in its header), and
  # a release .exe carries no symbol table: half the size, which only a
  # debugger would miss.
  add_link_options(-Wl,--no-insert-timestamp $<$<CONFIG:Release>:-s>)
elseif(EMSCRIPTEN)
  # WebAssembly's own exception handling, at both steps (without, a throw
  # aborts instead of reaching its catch). Emscripten's other way, through
  # JavaScript, sends every call that may throw past a cleanup out to
  # JavaScript and back: a fifth of the time to convert a table. Every
  # library linked in must be built the same way (scripts/cross-deps.sh).
  add_compile_options(-fwasm-exceptions)
  add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
  # WebAssembly's 128-bit vectors, with Emscripten's SSE2 header over them,
  # so the line and tab searches take their 16-bytes-at-a-time paths as on
  # x86-64, and bulk memory, so a copy is one instruction instead of a loop
  # of our own. Under node, reading a 100,000-row table 4.3 → 1.4 ms and
  # converting it 6.8 → 4.5 ms. Both are in Chrome 91, Firefox 89 and
  # Safari 16.4 and later (the exceptions above need Chrome 95 and Firefox
  # 100); an older browser cannot compile the module, and the page says it
  # cannot start in it and which browsers can.
  add_compile_options(-msimd128 -msse2 -mbulk-memory)
  add_link_options(-msimd128 -mbulk-memory)
  # Emscripten's optimiser runs under node at link time and loads acorn
  # from Debian's node-acorn, which node does not look for by itself.
  find_path(PIGMORA_NODE_MODULES acorn/package.json PATHS /usr/share/nodejs
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT PIGMORA_NODE_MODULES)
    message(FATAL_ERROR "Emscripten needs acorn: install Debian's node-acorn (scripts/setup-web.sh does)")
  endif()
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${PIGMORA_NODE_MODULES})
  # emcmake names node with --experimental-wasm-threads, which node 20
  # refuses (and we have no threads). Emscripten 3.1.6 loads the .wasm with
  # fetch() when node has it (18 and later), which fails on a file path.
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 PIGMORA_NODE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PIGMORA_NODE} --no-experimental-fetch)
else()
  message(FATAL_ERROR "No cross build is set up for ${CMAKE_SYSTEM_NAME}: use cmake/mingw-w64.cmake or emcmake")
endif()
