// The command-line host is all in the mfxhost_tool library; an executable needs a source.
