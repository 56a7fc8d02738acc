// The application object lives here.
