# What the desktop build and the WebAssembly's (web/wasm/) share: the C++ settings every
# target gets, the include walls, and the plain C++ libraries both compile, the model, the
# presentation core and the surface interface with its pixel grid, from one list of sources.
set(ORVANE_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

# C++20 without extensions, and the warnings.
function(orvane_cxx_settings target)
    set_target_properties(${target} PROPERTIES CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON CXX_EXTENSIONS OFF)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# A library's include folder holds its own source folder alone, and a target sees the
# folders of the libraries it links: what a folder may include is what its targets link.
function(orvane_folder_includes target folder)
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    get_filename_component(top ${folder} NAME)
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${ORVANE_SOURCE_ROOT}/${folder} ${root}/${top} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# A library in plain C++ of the sources named in `folder`: no Qt, so nothing for moc to read.
function(orvane_plain_library target folder)
    list(TRANSFORM ARGN PREPEND ${ORVANE_SOURCE_ROOT}/${folder}/ OUTPUT_VARIABLE sources)
    add_library(${target} STATIC ${sources})
    set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    orvane_cxx_settings(${target})
    orvane_folder_includes(${target} ${folder})
endfunction()

# The libraries under the front ends, each named `prefix` and its folder's name:
# - surface: the Surface interface and the pixel grid (the desktop adds its recording
#   surfaces, surface/CMakeLists.txt);
# - model: draws through the surface interface, and nothing else of it;
# - core: the clock's events and what the window shows at any tick, and the window's
#   layout as data, on the model.
function(orvane_plain_libraries prefix)
    orvane_plain_library(${prefix}surface surface pixel_grid.cpp)
    orvane_plain_library(${prefix}model model
        procedimientos.cpp
        grid_marks.cpp
        primitives.cpp
        nested_polygons.cpp
        late_figures.cpp
    )
    target_link_libraries(${prefix}model PUBLIC ${prefix}surface)
    orvane_plain_library(${prefix}core core announcement.cpp clock.cpp key_help.cpp presentation.cpp timeline.cpp)
    target_link_libraries(${prefix}core PUBLIC ${prefix}model)
endfunction()
