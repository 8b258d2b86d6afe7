# Writes the WebAssembly file WASM as a script OUT setting self.orvaneCoreWasm to its bytes
# in hexadecimal: a page opened as a file may load a script, not fetch the file itself.
file(READ ${WASM} bytes HEX)
file(WRITE ${OUT} "self.orvaneCoreWasm = \"${bytes}\";\n")
