# One printed page of notes to a PDF-file printer, and the preview repaint of the same page.
add_bench(printer_bench.cpp LIBS lorvexplatform)
