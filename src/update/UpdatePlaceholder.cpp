// Placeholder until the update model lands.
