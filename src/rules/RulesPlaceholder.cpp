// Placeholder until the rules model lands.
