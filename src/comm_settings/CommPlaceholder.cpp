// Placeholder until the communication model lands.
