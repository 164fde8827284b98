# The Windows package: filled in by the Windows packaging work.
