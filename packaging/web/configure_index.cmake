# index.html, with the size of the program's code for the progress bar while it loads.
file(SIZE ${WASM} ORVANEL_WASM_SIZE)
configure_file(${IN} ${OUT} @ONLY)
