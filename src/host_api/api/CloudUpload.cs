// The object-store upload client that hot-fix code calls.
using System;
using System.Runtime.CompilerServices;

namespace QiNiuTools
{
    /// <summary>The object-store upload client for hot-fix code.</summary>
    public static class QiNiuUpLoad
    {
        /// <summary>Puts <paramref name="fileBinaryData"/> into the bucket <paramref name="scope"/> under the key <paramref name="fileName"/>, with an upload token signed here from <paramref name="accessKey"/> and <paramref name="secretKey"/>, valid for an hour. Returns at once; <paramref name="callBack"/> gets the store's reply text, <paramref name="failedAction"/> every failure (the zone query's included). Both on the main thread; either may be null.</summary>
        public static void UpLoad(string accessKey, string secretKey, string fileName, string scope,
                                  byte[] fileBinaryData, Action<string> callBack, Action failedAction)
        {
            UpLoadReportingCause(accessKey, secretKey, fileName, scope, fileBinaryData, callBack,
                                 failedAction == null ? (Action<string>)null : cause => failedAction());
        }

        /// <summary>The same as the other UpLoad, with the cause of a failure (a line for a person) handed to <paramref name="failedAction"/>.</summary>
        public static void UpLoad(string accessKey, string secretKey, string fileName, string scope,
                                  byte[] fileBinaryData, Action<string> callBack, Action<string> failedAction)
        {
            UpLoadReportingCause(accessKey, secretKey, fileName, scope, fileBinaryData, callBack, failedAction);
        }

        /// <summary>Uploads the file at <paramref name="filePath"/>: a small file as one form, a large one in parts that resume at the next call with the same file, key and bucket after the app was killed. <paramref name="progress"/> gets the bytes stored so far and the file's size; <paramref name="callBack"/> the store's reply, <paramref name="failedAction"/> the cause of a failure. All on the main thread; any may be null.</summary>
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UpLoadFile(string accessKey, string secretKey, string fileName, string scope,
                                             string filePath, Action<string> callBack, Action<long, long> progress,
                                             Action<string> failedAction);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void UpLoadReportingCause(string accessKey, string secretKey, string fileName, string scope,
                                                byte[] fileBinaryData, Action<string> callBack,
                                                Action<string> failedAction);
    }
}
